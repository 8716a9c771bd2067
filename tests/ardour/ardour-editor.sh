#!/usr/bin/env bash
# The plug-in's editor in Ardour 7's own window: a session made headless (see ardour-render.sh)
# that Ardour's GUI opens with the plug-in's window open, as Ardour reopens the plug-in windows
# that were open when a session was saved; Ardour's engine the dummy backend, started without its
# setup dialog. A screenshot of the panel inside Ardour's window equals the headless render of
# the VST 2 module for the same settings: the oscillators free-running so slowly that no lamp
# lights during the test, none modulating.
#   ardour-editor.sh FORMAT PLUGIN ID KRAVNIK_RENDER   (run under xvfb-run)
# Exits 77 where Ardour's GUI is not installed.
set -euo pipefail
command -v ardour >/dev/null || { echo "SKIP: no ardour"; exit 77; }
format=$1
plugin=$(realpath "$2")
id=$3
snapshot=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/ardour-env.sh"
source "$here/../support/host-panel.sh"
gui=""
cleanup_more() {
  [ -z "$gui" ] || { kill "$gui" 2>/dev/null || true; wait "$gui" 2>/dev/null || true; }
}

settings=(0=0.5 1=1 2=1 3=0 4=1 5=1 6=1 7=0.6 8=0.4 9=0.5
          10=0.51 14=0.51 18=0.51 22=0.51 26=0.51 11=0 15=0 19=0 23=0 27=0)
"$snapshot" --demo "$work/demo" >/dev/null
make_session "$work/demo/dry.wav" "${settings[@]}"

# The plug-in's window as Ardour saves it open: "P-" the track's and the processor's IDs.
file=$work/session/session.ardour
route=$(grep -o '<Route [^>]*name="fx"' "$file" | grep -o ' id="[0-9]*"' | grep -o '[0-9]*')
processor=$(grep -o "<Processor [^>]*name=\"Kravnik II\"" "$file" | grep -o ' id="[0-9]*"' | grep -o '[0-9]*')
[ -n "$route" ] && [ -n "$processor" ] || { echo "FAIL: no track with the plug-in in the session"; exit 1; }
window="<Window name=\"P-$route-$processor\" visible=\"1\" x-off=\"0\" y-off=\"0\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>"
sed -i "s|</Session>|<Extra><UI>$window</UI></Extra></Session>|" "$file"

# Ardour's first start (the new user's setup) is behind it; its engine starts by itself with the
# dummy backend's last state.
config=$XDG_CONFIG_HOME/ardour7
mkdir -p "$config"
touch "$config/.a7"
cat >"$config/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="44100" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF

ardour -n "$file" >"$work/ardour.log" 2>&1 &
gui=$!
# The panel is the innermost 512 x 237 window (inside the socket of the same size that Ardour
# gives it).
panel=""
for _ in $(seq 300); do
  panel=$(innermost_panel)
  [ -n "$panel" ] && break
  kill -0 "$gui" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$panel" ]; then
  tail -30 "$work/ardour.log"
  xwininfo -root -tree | grep '"' || true
  echo "FAIL: Ardour opened no 512 x 237 panel of the $format plug-in"
  exit 1
fi
render_args=()
for s in "${settings[@]}"; do render_args+=(--set "$s"); done
"$snapshot" "${render_args[@]}" --snapshot "$work/reference.png" >/dev/null
expect_panel "$panel" "$work/reference.png" "Ardour, $format: the panel in Ardour's window"
