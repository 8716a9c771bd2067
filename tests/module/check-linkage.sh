#!/usr/bin/env bash
# The module as a user's system sees it: the libraries it needs and the symbols it exports (the
# C library versions of every shipped binary are checked by tests/module/check-glibc.sh).
#   check-linkage.sh MODULE [EXPORTS]
# EXPORTS lists the exported symbols in sorted order (default: the VST 2 entry points).
set -euo pipefail
module=$1
expected_exports="${2:-VSTPluginMain main} "
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Only the C library (with libpthread, the thread functions' home before glibc 2.34), the maths
# library, the loader and X11: the C++ runtime and libgcc are linked in, and image files are
# the tool's business.
allowed=" libc.so.6 libm.so.6 libpthread.so.0 ld-linux-x86-64.so.2 libX11.so.6 "
needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no NEEDED entries in $module"
for lib in $needed; do
  case "$allowed" in *" $lib "*) ;; *) fail "needs $lib" ;; esac
done

exports=$(objdump -T "$module" | awk '$2 == "g" && $4 != "*UND*" { print $NF }' | sort | tr '\n' ' ')
[ "$exports" = "$expected_exports" ] || fail "exports '$exports', expected '$expected_exports'"

[ "$failed" = 0 ] && echo "module linkage: needs [$(echo $needed)], exports [$exports]"
exit "$failed"
