#!/usr/bin/env bash
# The same Ardour session rendered through each plug-in format is the same audio, bit for bit:
# a drum-like test signal through program 0 with a square on the drive synced to Ardour's bar,
# where a format that runs ahead of or behind the song shows within the first bar; once in 4/4
# at 120, once in 7/4 at 133. (In a metre whose beat is not a quarter note, Ardour 7 gives LV2
# plug-ins a bar beat whose fraction is counted in quarter-note ticks, unlike the VST 2 position
# it gives, so there the formats cannot agree.)
# The other oscillators are at depth 0: the random shape draws a new value at each cycle, and
# the cycles Ardour runs before an export starts, stopped, vary with the machine's load, so two
# exports of one session through one format differ wherever such a draw is heard. For the same
# reason a format's render that differs is made again, with the reference, up to three times: a
# render that runs ahead or behind does so every time.
#   same-session.sh RENDER_CHECK FORMAT PLUGIN ID [FORMAT PLUGIN ID]...
# The first format's render is the one the others must equal (see ardour-render.sh for what
# PLUGIN and ID name per format).
set -euo pipefail
check=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-same-session.XXXXXX")
trap 'rm -rf "$work"' EXIT

drive=(11=0 15=0 19=0 23=0 26=0.42 27=1 28=0.7 29=0 9=0)  # a square at one bar, full depth, from 0
sessions=("${drive[*]}" "tempo=133 metre=7/4 ${drive[*]}")
"$check" signal "$work/in.wav" 4
formats=("$@")
[ ${#formats[@]} -ge 6 ] && [ $((${#formats[@]} % 3)) = 0 ] || { echo "same-session: give two formats or more" >&2; exit 2; }
# render INDEX SESSION: the format at INDEX of the arguments, with that session's settings.
render() {
  "$here/ardour-render.sh" "${formats[$1]}" "${formats[$1 + 1]}" "${formats[$1 + 2]}" "$work/in.wav" \
    "$work/$2-${formats[$1]}.wav" "${settings[@]}"
}
for s in "${!sessions[@]}"; do
  read -r -a settings <<<"${sessions[$s]}"
  render 0 "$s"
  for ((f = 3; f < ${#formats[@]}; f += 3)); do
    for attempt in 1 2 3; do
      [ "$attempt" = 1 ] || render 0 "$s"
      render "$f" "$s"
      printf 'Ardour, %s against %s (%s), render %d: ' "${formats[$f]}" "${formats[0]}" "${settings[*]}" "$attempt"
      "$check" compare "$work/$s-${formats[0]}.wav" "$work/$s-${formats[$f]}.wav" --min-frames 176400 && continue 2
    done
    exit 1
  done
done
