#!/usr/bin/env bash
# `cmake --install BUILD --component clap --prefix DIR --strip` puts exactly KravnikII.clap into
# DIR, stripped, exporting clap_entry and nothing else.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component clap --prefix "$prefix/.clap" --strip >/dev/null
files="$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
[ "$files" = "./.clap/KravnikII.clap " ] || { echo "FAIL: installed '$files'"; exit 1; }
installed="$prefix/.clap/KravnikII.clap"
if readelf -S "$installed" | grep '\.symtab' >/dev/null; then echo "FAIL: not stripped"; exit 1; fi
exports="$(nm -D --defined-only "$installed" | awk '{ print $NF }' | tr '\n' ' ')"
[ "$exports" = "clap_entry " ] || { echo "FAIL: exports '$exports'"; exit 1; }
echo "installed $files, exports $exports"
