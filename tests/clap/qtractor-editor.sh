#!/usr/bin/env bash
# The CLAP plug-in's gui in Qtractor's own window: Qtractor on a dummy JACK server opens a session
# with one audio track through the plug-in, the sequencer stand-in preloaded where the machine has
# no ALSA sequencer (Qtractor's engine needs one); a double click on the plug-in in the track's
# list opens its editor. A screenshot of the panel in Qtractor's window equals the headless render
# of the VST 2 module at program 0, as the plug-in starts (the session's track plays nothing, so
# no lamp lights).
#   qtractor-editor.sh CLAP_FILE SEQUENCER_STAND_IN KRAVNIK_RENDER   (run under xvfb-run)
# Exits 77 where Qtractor is not installed.
set -euo pipefail
command -v qtractor >/dev/null || { echo "SKIP: no qtractor"; exit 77; }
clap=$(realpath "$1")
stand_in=$(realpath "$2")
snapshot=$3
source "$(dirname "$0")/../lv2/dummy-jack.sh"
source "$(dirname "$0")/../support/host-panel.sh"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME/.clap"
cp "$clap" "$HOME/.clap/"
export CLAP_PATH=$HOME/.clap

"$snapshot" --snapshot "$work/reference.png" >/dev/null

mkdir "$work/session"
cat >"$work/session/session.qtr" <<EOF
<!DOCTYPE qtractorSession>
<session name="session" version="Qtractor 0.9.31">
 <properties><directory>$work/session</directory><sample-rate>44100</sample-rate></properties>
 <tracks>
  <track name="fx" type="audio">
   <properties><input-bus>Master</input-bus><output-bus>Master</output-bus></properties>
   <plugins>
    <plugin type="CLAP">
     <filename>$HOME/.clap/$(basename "$clap")</filename><index>0</index><label>Kravnik_II</label>
     <activated>1</activated>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
EOF

start_dummy_jack qtractor
LD_PRELOAD=$stand_in qtractor "$work/session/session.qtr" >"$work/qtractor.log" 2>&1 &
qtractor=$!
# Qtractor answers a SIGTERM with its questions before closing: it is killed, before the rest.
trap 'kill -9 "$qtractor" 2>/dev/null || true; wait "$qtractor" 2>/dev/null || true; cleanup' EXIT
# Without a window manager the main window has no frame; the plug-in list of the first track
# lies in its Bus column.
main=""
for _ in $(seq 200); do
  main=$(xwininfo -root -tree 2>/dev/null | awk '/session.qtr — Qtractor/ { print $1; exit }' || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { cat "$work/qtractor.log"; echo "FAIL: Qtractor opened no session window"; exit 1; }
x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { print $4 }')
y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ { print $4 }')
panel=""
for _ in 1 2 3; do
  sleep 1  # the track's list is laid out after the window shows
  xdotool mousemove $((x + 180)) $((y + 179)) click --repeat 2 --delay 100 1
  for _ in $(seq 50); do
    panel=$(innermost_panel)
    [ -n "$panel" ] && break 2
    sleep 0.1
  done
done
if [ -z "$panel" ]; then
  cat "$work/qtractor.log"
  xwininfo -root -tree | grep '"' || true
  echo "FAIL: Qtractor opened no 512 x 237 panel of the CLAP plug-in"
  exit 1
fi
expect_panel "$panel" "$work/reference.png" "Qtractor, CLAP: the panel in Qtractor's window"
