#!/usr/bin/env bash
# Makes the Wine prefix WINEPREFIX once (a 64-bit prefix, which runs the 32-bit programs too)
# and waits until Wine has finished setting it up. Safe to run from several processes at once:
# the first makes it, the others wait. CI starts it in the background while building.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.kravnik-ready" ] && exit 0
WINEARCH=win64 wineboot --init </dev/null >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.kravnik-ready"
