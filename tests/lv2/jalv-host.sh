#!/usr/bin/env bash
# Console jalv on a JACK server with the dummy driver (periods of 1024 frames) renders through
# the bundle: jack-loop plays a file into it after a second of silence and records its output,
# which equals the lilv host's render of the same file after the same silence, bit for bit.
# jalv runs the plug-in on silence from its start until the file arrives, for a time no one
# controls, so the settings are ones whose state silence leaves as it was: no oscillator
# modulates anything, and the sample rate is not lowered (the hold's phase would remember how
# long the silence lasted). Both renders are compared from their first sounding frame.
#   jalv-host.sh LV2_PATH RENDER_CHECK JACK_LOOP
set -euo pipefail
export LV2_PATH=$(realpath "$1")
check=$2
loop=$3
uri=https://qorv.example/plugins/kravnik-ii
source "$(dirname "$0")/dummy-jack.sh"

# Port symbol, port index, value.
settings=(
  "dry_wet 0 0.5" "low_pass 1 1" "band_pass 2 1" "high_pass 3 0" "flt_type 4 1"
  "samplerate 5 1" "cutoff 6 0.3" "resonance 7 0.6" "bitdepth 8 0.4" "drive 9 0.5"
  "lfo_sr_d 11 0" "lfo_co_d 15 0" "lfo_re_d 19 0" "lfo_bd_d 23 0" "lfo_dr_d 27 0"
)
jalv_args=()
check_args=()
for s in "${settings[@]}"; do
  read -r symbol index value <<<"$s"
  jalv_args+=(-c "$symbol=$value")
  check_args+=(--set "$index=$value")
done

start_dummy_jack console

# jalv reads commands from its standard input; a pipe held open keeps it running.
mkfifo "$work/commands"
exec 3<>"$work/commands"
jalv -n "kravnik-$run" -x "${jalv_args[@]}" "$uri" <"$work/commands" >"$work/jalv.log" 2>&1 &
pids+=($!)
"$check" signal "$work/in.wav" 3
"$loop" "$work/in.wav" "$work/jalv.wav" "kravnik-$run" || { cat "$work/jalv.log"; exit 1; }
"$check" render "$work/in.wav" "$work/lilv.wav" --block 1024 --silence 44100 "${check_args[@]}"
printf 'jalv on jackd (dummy, 1024 frames): '
"$check" compare "$work/lilv.wav" "$work/jalv.wav" --from-first-sound --min-frames 132300
