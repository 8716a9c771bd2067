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

work=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-ardour.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

# Only the plug-in under test is in the search path of its format.
case $format in
  lv2)
    mkdir "$work/lv2"
    ln -s "$plugin" "$work/lv2/$(basename "$plugin")"
    export LV2_PATH=$work/lv2
    ;;
  vst2)
    mkdir "$work/vst"
    cp "$plugin" "$work/vst/"
    # Ardour takes a cache entry older than its module as outdated, and the scanner dates its
    # entries in whole seconds: the copy is dated back, so that its entry is never older.
    touch -d 2000-01-01 "$work/vst/$(basename "$plugin")"
    export LXVST_PATH=$work/vst
    # Ardour's Lua interpreter reads the plug-in cache but scans nothing itself.
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -q "$work/vst/$(basename "$plugin")"
    ;;
  vst3)
    mkdir "$work/vst3"
    cp -r "$plugin" "$work/vst3/"
    # Dated back as the VST 2 copy is, the bundle and everything in it.
    find "$work/vst3" -exec touch -d 2000-01-01 {} +
    export VST3_PATH=$work/vst3
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$work/vst3/$(basename "$plugin")"
    ;;
  *)
    echo "ardour-render: unknown format $format" >&2
    exit 2
    ;;
esac


ardour7-lua "$here/make-session.lua" "$work/session" session "$format" "$id" "$input" "$@" \
  >"$work/session.log" 2>&1 || { cat "$work/session.log"; exit 1; }
grep -q '^make-session:' "$work/session.log" && { cat "$work/session.log"; exit 1; }
ardour7-export -b float -o "$output" "$work/session" session >"$work/export.log" 2>&1 ||
  { cat "$work/export.log"; exit 1; }
[ -s "$output" ] || { cat "$work/export.log"; echo "ardour-render: no export written" >&2; exit 1; }
