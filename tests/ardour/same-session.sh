#!/usr/bin/env bash
# The same Ardour session rendered through each plug-in format is the same audio, bit for bit:
# a drum-like test signal through program 0 with every oscillator synced to Ardour's bar (a
# square on the drive at one bar, the factory program's synced saws and ramps), where a format
# that runs ahead of or behind the song shows within the first bar; once in 4/4 at 120, once in
# 7/4 at 133. (In a metre whose beat is not a quarter note, Ardour 7 gives LV2 plug-ins a bar beat
# whose fraction is counted in quarter-note ticks, unlike the VST 2 position it gives, so there
# the formats cannot agree.)
#   same-session.sh RENDER_CHECK FORMAT PLUGIN ID [FORMAT PLUGIN ID]...
# The first format's render is the one the others must equal (see ardour-render.sh for what
# PLUGIN and ID name per format).
set -euo pipefail
check=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-same-session.XXXXXX")
trap 'rm -rf "$work"' EXIT

drive=(26=0.42 27=1 28=0.7 29=0 9=0)  # a square at one bar, full depth, from 0
sessions=("${drive[*]}" "tempo=133 metre=7/4 ${drive[*]}")
"$check" signal "$work/in.wav" 4
formats=("$@")
[ ${#formats[@]} -ge 6 ] && [ $((${#formats[@]} % 3)) = 0 ] || { echo "same-session: give two formats or more" >&2; exit 2; }
for s in "${!sessions[@]}"; do
  read -r -a settings <<<"${sessions[$s]}"
  for ((f = 0; f < ${#formats[@]}; f += 3)); do
    format=${formats[$f]}
    "$here/ardour-render.sh" "$format" "${formats[$f + 1]}" "${formats[$f + 2]}" "$work/in.wav" "$work/$s-$format.wav" \
      "${settings[@]}"
    [ "$f" = 0 ] && continue
    printf 'Ardour, %s against %s (%s): ' "$format" "${formats[0]}" "${settings[*]}"
    "$check" compare "$work/$s-${formats[0]}.wav" "$work/$s-$format.wav" --min-frames 176400
  done
done
