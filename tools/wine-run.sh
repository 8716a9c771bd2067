#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: in the Wine prefix KRAVNIK_WINEPREFIX (made
# on first use, by default a folder of this source tree's in the temporary directory), without
# Wine's debug chatter, and without handing the caller's output to Wine's helper processes
# (wineserver and the services it starts outlive the program, and ctest would wait for them to
# close its pipes).
#   wine-run.sh PROGRAM [ARGS...]
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The default prefix is this user's and this source tree's: the tests of another clone on the
# same machine, which stop their Wine server at times, have one of their own.
export WINEPREFIX="${KRAVNIK_WINEPREFIX:-${TMPDIR:-/tmp}/kravnik-wine-$(id -u)-$(printf %s "$here" | cksum | cut -d ' ' -f 1)}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No installer dialogs for Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

bash "$here/wine-prefix.sh" || { echo "wine-run: cannot make the Wine prefix $WINEPREFIX" >&2; exit 2; }

# A program that shows windows needs a Wine server (and desktop process) started on its own
# display: wait until the server of earlier programs has gone, and stop the one it used
# afterwards, before the display goes away. Its test runs alone (RUN_SERIAL).
own_display=${KRAVNIK_WINE_OWN_DISPLAY:-0}
if [ "$own_display" = 1 ]; then
  wineserver -k 2>/dev/null
  wineserver -w
fi
# One server for a whole run of tests, kept 30 seconds after its last program: a program that
# connects while the server is shutting down (by default 3 seconds after the last program
# left) dies in the middle of its run. Nothing happens when a server is already running.
wineserver -p30 </dev/null >/dev/null 2>&1 || true

output="$(mktemp)"
trap 'rm -f "$output"' EXIT
wine "$@" </dev/null >"$output" 2>&1
status=$?
if [ "$own_display" = 1 ]; then
  wineserver -k 2>/dev/null
  wineserver -w
fi
cat "$output"
exit "$status"
