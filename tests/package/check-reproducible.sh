#!/usr/bin/env bash
# The archives are reproducible: building them again from the same commit, in other folders
# (outside the source tree, so no path can leak unnoticed), gives the same SHA256SUMS as those in
# DIST_DIR. Only what the archives hold is built (no tests, no benchmarks).
#   check-reproducible.sh DIST_DIR
set -euo pipefail
dist=$(realpath "$1")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for preset in release windows-x64 windows-x86; do
  cmake --preset "$preset" -B "$work/$preset" -DKRAVNIK_BUILD_TESTS=OFF -DKRAVNIK_BUILD_BENCH=OFF \
        -DKRAVNIK_DIST_DIR="$work/dist" >/dev/null
  cmake --build "$work/$preset" >/dev/null
  (cd "$work/$preset" && cpack >/dev/null)
done

if ! diff "$dist/SHA256SUMS" "$work/dist/SHA256SUMS"; then
  echo "FAIL: a second build of the archives differs (above: < first build, > second)"
  exit 1
fi
echo "archives reproducible: a second build in other folders gives the same SHA256SUMS"
