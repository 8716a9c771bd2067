#!/usr/bin/env bash
# Renders a WAV file through one plug-in in Ardour, as a user's session would: a session made
# headless by Ardour's Lua interpreter (the dummy audio backend, one stereo track playing the file
# from its start through the plug-in, the settings applied), exported by ardour7-export as 32-bit
# float WAV over the session's range.
#   ardour-render.sh FORMAT PLUGIN ID INPUT.wav OUTPUT.wav [SETTING]...
# FORMAT and what PLUGIN and ID name:
#   lv2    PLUGIN the bundle's folder, ID the plug-in's URI
#   vst2   PLUGIN the module (.so), ID the effect's name as Ardour lists it
#   vst3   PLUGIN the bundle's folder (.vst3), ID the class's identifier as Ardour lists it
# INPUT is a stereo WAV; a SETTING is tempo=BPM, metre=BEATS/UNIT or INDEX=VALUE for a
# parameter of the plug-in (see make-session.lua). Everything Ardour writes (its configuration, plug-in cache,
# the session) lies in a folder of this run, removed at exit.
set -euo pipefail
format=$1
plugin=$(realpath "$2")
id=$3
input=$(realpath "$4")
output=$(realpath "$(dirname "$5")")/$(basename "$5")
shift 5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/ardour-env.sh"

make_session "$input" "$@"
ardour7-export -b float -o "$output" "$work/session" session >"$work/export.log" 2>&1 ||
  { cat "$work/export.log"; exit 1; }
[ -s "$output" ] || { cat "$work/export.log"; echo "ardour-render: no export written" >&2; exit 1; }
