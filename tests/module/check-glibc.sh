#!/usr/bin/env bash
# Every shipped Linux binary, as the build installs it (all components, stripped, so plug-ins of
# any format are included once they install), asks for no glibc symbol version newer than
# NEWEST: the systems it names run them.
#   check-glibc.sh BUILD_DIR NEWEST
set -euo pipefail
build=$1
newest_allowed=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$stage" --strip >/dev/null
binaries=$(cd "$stage" && find . -type f -name '*.so' | sort)
# The VST 2 module at least; an empty list would pass anything.
grep -qx './KravnikII.so' <<<"$binaries" || fail "the install holds no KravnikII.so (found: $(echo $binaries))"

report=""
for binary in $binaries; do
  newest=$(objdump -T "$stage/$binary" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
  [ -n "$newest" ] || { fail "$binary: no versioned C library symbols found"; continue; }
  if [ "$(printf '%s\n%s\n' "$newest" "$newest_allowed" | sort -V | tail -n 1)" != "$newest_allowed" ]; then
    fail "$binary asks for GLIBC_$newest, newer than GLIBC_$newest_allowed:"
    objdump -T "$stage/$binary" | grep -F "GLIBC_$newest"
  fi
  report+=" ${binary#./} (GLIBC_$newest)"
done

[ "$failed" = 0 ] && echo "glibc $newest_allowed or newer runs:$report"
exit "$failed"
