#!/usr/bin/env bash
# Every shipped Linux binary asks for no glibc symbol version newer than NEWEST, so the systems
# with that glibc run it. PLACE is a folder of shipped files (an unpacked archive) or a build
# folder, which is installed first (all components, stripped, so plug-ins of any format are
# included once they install).
#   check-glibc.sh NEWEST PLACE
set -euo pipefail
newest_allowed=$1
place=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if [ -f "$place/CMakeCache.txt" ]; then
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  cmake --install "$place" --prefix "$stage" --strip >/dev/null
  place=$stage
fi
# Every ELF file, whatever its name (a CLAP plug-in ends in .clap).
binaries=$(cd "$place" && find . -type f | sort | while read -r f; do
  if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then echo "$f"; fi
done)
# The VST 2 module at least; an empty list would pass anything.
grep -qx './KravnikII.so' <<<"$binaries" || fail "no KravnikII.so among the shipped files (found: $(echo $binaries))"

report=""
for binary in $binaries; do
  newest=$(objdump -T "$place/$binary" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
  [ -n "$newest" ] || { fail "$binary: no versioned C library symbols found"; continue; }
  if [ "$(printf '%s\n%s\n' "$newest" "$newest_allowed" | sort -V | tail -n 1)" != "$newest_allowed" ]; then
    fail "$binary asks for GLIBC_$newest, newer than GLIBC_$newest_allowed:"
    objdump -T "$place/$binary" | grep -F "GLIBC_$newest"
  fi
  report+=" ${binary#./} (GLIBC_$newest)"
done

[ "$failed" = 0 ] && echo "glibc $newest_allowed or newer runs:$report"
exit "$failed"
