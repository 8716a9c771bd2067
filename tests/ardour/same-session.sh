#!/usr/bin/env bash
# The same Ardour session rendered through each plug-in format is the same audio, bit for bit:
# a drum-like test signal through program 0 with every oscillator synced to Ardour's bar (a
# square on the drive at one bar, the factory program's synced saws and ramps), where a format
# that runs ahead of or behind the song shows within the first bar.
#   same-session.sh RENDER_CHECK FORMAT PLUGIN ID [FORMAT PLUGIN ID]...
# The first format's render is the one the others must equal (see ardour-render.sh for what
# PLUGIN and ID name per format).
set -euo pipefail
check=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-same-session.XXXXXX")
trap 'rm -rf "$work"' EXIT

settings=(26=0.42 27=1 28=0.7 29=0 9=0)  # drive: a square at one bar, full depth, from 0
"$check" signal "$work/in.wav" 4
reference=""
while [ $# -ge 3 ]; do
  format=$1 plugin=$2 id=$3
  shift 3
  "$here/ardour-render.sh" "$format" "$plugin" "$id" "$work/in.wav" "$work/$format.wav" "${settings[@]}"
  if [ -z "$reference" ]; then
    reference=$format
    continue
  fi
  printf 'Ardour, %s against %s: ' "$format" "$reference"
  "$check" compare "$work/$reference.wav" "$work/$format.wav" --min-frames 176400
done
[ -n "$reference" ] || { echo "same-session: no format given" >&2; exit 2; }
