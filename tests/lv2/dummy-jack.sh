# Sourced by the jalv tests: a work folder, and a JACK server with the dummy driver (periods of
# 1024 frames at 44.1 kHz) that start_dummy_jack PURPOSE starts. Names are of this run: `run`, the
# work folder's unique name, is in the server's name and in every client's (a client's socket is
# named after the client alone, so two servers' clients of one name take each other's socket).
# What the test adds to `pids` is ended at exit, the hosts before the server (which then leaves
# its slot in JACK's server registry free), and the work folder removed.
work=$(mktemp -d)
run=${work##*/}
run=${run//./-}
export JACK_NO_AUDIO_RESERVATION=1
pids=()
# The host before the server, so each leaves the server's registry clean.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

start_dummy_jack() {
  export JACK_DEFAULT_SERVER="kravnik-$1-$run"
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 1024 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  jack_wait -n "wait-$run" -w -t 10 >/dev/null 2>&1 || { cat "$work/jackd.log"; exit 1; }
}
