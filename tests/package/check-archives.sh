#!/usr/bin/env bash
# The release archives as a user unpacks them: each holds its module, stripped, and the
# install text, under one folder named for the version and the system.
#   check-archives.sh DIST_DIR VERSION
set -euo pipefail
dist=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Archive, unpack command, module file, the format objdump should see.
check() {
  local archive=$1 unpack=$2 module=$3 format=$4
  local name
  name=$(basename "$archive" | sed 's/\.tar\.gz$//; s/\.zip$//')
  [ -f "$archive" ] || { fail "$archive was not written"; return; }
  mkdir -p "$work/$name" && (cd "$work/$name" && $unpack "$archive" >/dev/null)
  local listing
  listing=$(cd "$work/$name" && find . -type f | sort | tr '\n' ' ')
  [ "$listing" = "./$name/INSTALL.txt ./$name/$module " ] || fail "$archive holds '$listing'"
  local file="$work/$name/$name/$module"
  [ -f "$file" ] || return
  objdump -f "$file" | grep -q "file format $format" || fail "$module in $archive is not $format"
  objdump -t "$file" | grep -q '^no symbols$' || fail "$module in $archive is not stripped"
  grep -q "$version" "$work/$name/$name/INSTALL.txt" || fail "INSTALL.txt in $archive names no version"
}

check "$dist/KravnikII-$version-linux-x86_64.tar.gz" "tar -xzf" KravnikII.so elf64-x86-64
check "$dist/KravnikII-$version-windows-x64.zip" "unzip -q" KravnikII.dll pei-x86-64
check "$dist/KravnikII-$version-windows-x86.zip" "unzip -q" KravnikII.dll pei-i386
[ "$failed" = 0 ] && echo "archives: three, each with its stripped module and install text"
exit "$failed"
