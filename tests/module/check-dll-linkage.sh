#!/usr/bin/env bash
# The DLL as Windows sees it: it imports system DLLs only (the C++ runtime, libgcc and
# winpthread are linked in), and exports exactly VSTPluginMain and main, undecorated, both the
# same function.
#   check-dll-linkage.sh MODULE OBJDUMP
set -euo pipefail
module=$1
objdump=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

headers=$("$objdump" -p "$module")

# Windows' own DLLs and the C runtime every Windows carries; names compared without case.
allowed=" kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll "
imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "objdump found no imported DLLs in $module"
for dll in $imports; do
  case "$allowed" in *" $dll "*) ;; *) fail "imports $dll" ;; esac
done

# The export table's name rows: "[ordinal] name" after the "Ordinal/Name Pointer" heading.
exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort | tr '\n' ' ')
[ "$exports" = "VSTPluginMain main " ] || fail "exports '$exports', expected 'VSTPluginMain main '"

# Both names lead to one address (one function, one calling convention).
addresses=$(printf '%s\n' "$headers" |
            sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] +base\[[[:space:]]*[0-9]*\] \([0-9a-f]*\).*/\1/p' | sort -u | wc -l)
[ "$addresses" = 1 ] || fail "the two exports lead to $addresses addresses, expected 1"

[ "$failed" = 0 ] && echo "DLL linkage: imports [$(echo $imports)], exports [$exports]"
exit "$failed"
