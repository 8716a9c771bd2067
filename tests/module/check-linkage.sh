#!/usr/bin/env bash
# The module as a user's system sees it: the libraries it needs, the newest C library version
# it asks for, and the symbols it exports.
#   check-linkage.sh MODULE NEWEST_GLIBC [EXPORTS]
# EXPORTS lists the exported symbols in sorted order (default: the VST 2 entry points).
set -euo pipefail
module=$1
newest_allowed=$2
expected_exports="${3:-VSTPluginMain main} "
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Only the C library, the maths library, the loader and X11: the C++ runtime and libgcc are
# linked in, and image files are the tool's business.
allowed=" libc.so.6 libm.so.6 ld-linux-x86-64.so.2 libX11.so.6 "
needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no NEEDED entries in $module"
for lib in $needed; do
  case "$allowed" in *" $lib "*) ;; *) fail "needs $lib" ;; esac
done

newest=$(objdump -T "$module" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
[ -n "$newest" ] || fail "no versioned C library symbols found"
if [ "$(printf '%s\n%s\n' "$newest" "$newest_allowed" | sort -V | tail -n 1)" != "$newest_allowed" ]; then
  fail "asks for GLIBC_$newest, newer than GLIBC_$newest_allowed"
fi

exports=$(objdump -T "$module" | awk '$2 == "g" && $4 != "*UND*" { print $NF }' | sort | tr '\n' ' ')
[ "$exports" = "$expected_exports" ] || fail "exports '$exports', expected '$expected_exports'"

[ "$failed" = 0 ] && echo "module linkage: needs [$(echo $needed)], GLIBC_$newest at most, exports [$exports]"
exit "$failed"
