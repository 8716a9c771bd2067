#!/usr/bin/env bash
# The DLL as Windows sees it: it imports system DLLs only (the C++ runtime, libgcc and
# winpthread are linked in), exports exactly VSTPluginMain and main, undecorated, both the
# same function, carries the panel's bitmaps 128 to 138 as resources, each the size of its
# BMP file, and a version resource naming the company, the product and VERSION.
#   check-dll-linkage.sh MODULE OBJDUMP BITMAP_DIR VERSION [EXPORTS]
# EXPORTS lists the exported names in sorted order (default: the VST 2 entry points).
set -euo pipefail
module=$1
objdump=$2
bitmaps=$3
version=$4
expected_exports="${5:-VSTPluginMain main} "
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
[ "$exports" = "$expected_exports" ] || fail "exports '$exports', expected '$expected_exports'"

# All names lead to one address (one function, one calling convention).
addresses=$(printf '%s\n' "$headers" |
            sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] +base\[[[:space:]]*[0-9]*\] \([0-9a-f]*\).*/\1/p' | sort -u | wc -l)
[ "$addresses" = 1 ] || fail "the exports lead to $addresses addresses, expected 1"

# The resource tree: two types, RCDATA (10) with the bitmaps' ids and VERSION (16) with id 1,
# each id with one language and a leaf, the bitmaps' of their files' sizes, in id order.
resources=$(printf '%s\n' "$headers" | sed -n '/The .rsrc Resource Directory section/,/^$/p')
hexList() { while read -r hex; do echo $((16#$hex)); done | tr '\n' ' '; }
types=$(printf '%s\n' "$resources" | sed -n 's/^[0-9a-f]*   Entry: ID: 0x\([0-9a-f]*\).*/\1/p' | hexList)
ids=$(printf '%s\n' "$resources" | sed -n 's/^[0-9a-f]*     Entry: ID: 0x\([0-9a-f]*\).*/\1/p' | hexList)
sizes=$(printf '%s\n' "$resources" | sed -n 's/.*Leaf: Addr: 0x[0-9a-f]*, Size: 0x\([0-9a-f]*\).*/\1/p' | sed -n 1,11p | hexList)
expected_ids="" expected_sizes=""
for id in $(seq 128 138); do
  expected_ids+="$id "
  expected_sizes+="$(stat -c %s "$bitmaps/$id.bmp") "
done
[ "$types" = "10 16 " ] || fail "resource types '$types', expected '10 16 '"
[ "$ids" = "${expected_ids}1 " ] || fail "resource ids '$ids', expected '${expected_ids}1 '"
[ "$sizes" = "$expected_sizes" ] || fail "bitmap resource sizes '$sizes', expected the files' '$expected_sizes'"

bash "$(dirname "$0")/check-version-resource.sh" "$module" "$version" || failed=1

[ "$failed" = 0 ] && echo "DLL linkage: imports [$(echo $imports)], exports [$exports], resources [$ids], version $version"
exit "$failed"
