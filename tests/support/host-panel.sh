# Sourced by the tests of the panel in a real host's window (run under xvfb-run).
# innermost_panel: the ID of the innermost 512 x 237 window, empty while there is none (a host's
# socket of the panel's size holds the plug-in's own window).
innermost_panel() {
  # xwininfo fails where a window goes while it walks the tree; the caller asks again.
  xwininfo -root -tree 2>/dev/null | awk '/ 512x237\+0\+0 / { id = $1 } END { print id }' || true
}
# expect_panel WINDOW REFERENCE.png WHAT: the window shows the reference pixel for pixel, or the
# test fails. A host maps and draws it in its idle calls: it is taken until it does, 10 s at most.
expect_panel() {
  local differing="all the" shot
  shot=$(mktemp --suffix .png)
  for _ in $(seq 50); do
    if import -window "$1" "$shot" 2>/dev/null; then
      differing=$(compare -metric AE "$shot" "$2" null: 2>&1 || true)
      [ "$differing" = 0 ] && break
    fi
    sleep 0.2
  done
  rm -f "$shot"
  [ "$differing" = 0 ] || { echo "FAIL: $differing pixels of $3 differ from the headless panel"; exit 1; }
  echo "$3 equals the headless panel"
}
