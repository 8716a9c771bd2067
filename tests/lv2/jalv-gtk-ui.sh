#!/usr/bin/env bash
# The UI in a real host: jalv.gtk3 (suil embeds the X11 UI in its GTK window) on a dummy JACK
# server, under a virtual X server. A screenshot of the panel equals the headless render of the
# VST 2 module for the same settings; an XTest drag on the Cutoff knob moves it from 1 to 0.5, the
# panel shows that, and the audio jalv renders afterwards is the lilv host's at Cutoff 0.5.
# Settings: the oscillators free-running so slowly that no lamp lights during the test, none
# modulating, the sample rate not lowered (silence of unknown length then leaves no trace, as
# in the console jalv test).
#   jalv-gtk-ui.sh LV2_PATH RENDER_CHECK JACK_LOOP KRAVNIK_RENDER   (run under xvfb-run)
set -euo pipefail
export LV2_PATH=$(realpath "$1")
check=$2
loop=$3
snapshot=$4
uri=https://qorv.example/plugins/kravnik-ii
source "$(dirname "$0")/dummy-jack.sh"

# Port symbol, port index, value; Cutoff (6) starts at 1 and is dragged to 0.5.
settings=(
  "dry_wet 0 0.5" "low_pass 1 1" "band_pass 2 1" "high_pass 3 0" "flt_type 4 1"
  "samplerate 5 1" "cutoff 6 1" "resonance 7 0.6" "bitdepth 8 0.4" "drive 9 0.5"
  "lfo_sr_r 10 0.51" "lfo_co_r 14 0.51" "lfo_re_r 18 0.51" "lfo_bd_r 22 0.51" "lfo_dr_r 26 0.51"
  "lfo_sr_d 11 0" "lfo_co_d 15 0" "lfo_re_d 19 0" "lfo_bd_d 23 0" "lfo_dr_d 27 0"
)
jalv_args=()
render_args=()
for s in "${settings[@]}"; do
  read -r symbol index value <<<"$s"
  jalv_args+=(-c "$symbol=$value")
  [ "$index" = 6 ] || render_args+=(--set "$index=$value")
done

same_picture() {  # label, screenshot, reference
  local differing
  differing=$(compare -metric AE "$2" "$3" null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "FAIL: $1: $differing pixels differ from the headless panel"; exit 1; }
  echo "$1: the window equals the headless panel"
}

start_dummy_jack ui

jalv.gtk3 -n "kravnik-$run" -x "${jalv_args[@]}" "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/ 512x237\+/ && !found { print $1; found = 1 }')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/jalv.log"; echo "FAIL: no 512 x 237 window appeared"; exit 1; }
sleep 1  # the host's idle calls draw the panel
x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')

import -window "$window" "$work/opened.png"
"$snapshot" "${render_args[@]}" --set 6=1 --snapshot "$work/opened-reference.png" >/dev/null
same_picture "opened" "$work/opened.png" "$work/opened-reference.png"

# The Cutoff knob's centre is (132, 89); 200 pixels cover its range. Without a window manager
# the window sits at the screen's top, so the drag goes down: from 1 to 0.5.
cx=$((x + 132))
cy=$((y + 89))
xdotool mousemove "$cx" "$cy" sleep 0.2 mousedown 1 sleep 0.3
for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove "$cx" $((cy + 10 * step)) sleep 0.1; done
# The knob reads the pointer once per pass of its drag loop: let it see the last position.
sleep 0.3
xdotool mouseup 1
sleep 1
import -window "$window" "$work/dragged.png"
"$snapshot" "${render_args[@]}" --set 6=0.5 --snapshot "$work/dragged-reference.png" >/dev/null
same_picture "dragged" "$work/dragged.png" "$work/dragged-reference.png"

"$check" signal "$work/in.wav" 2
"$loop" "$work/in.wav" "$work/jalv.wav" "kravnik-$run"
"$check" render "$work/in.wav" "$work/lilv.wav" --block 1024 --silence 44100 "${render_args[@]}" --set 6=0.5
printf 'jalv.gtk3 after the drag: '
"$check" compare "$work/lilv.wav" "$work/jalv.wav" --from-first-sound --min-frames 88200
