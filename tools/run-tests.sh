#!/usr/bin/env bash
# Builds everything from scratch, each variant in a fresh build folder (build/<preset> and the
# fuzzing build are removed first), and runs the whole test suite through the workflow presets
# of CMakePresets.json (configure, build, test and, where a variant ships, package): the release
# build with its archive, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded tests under ThreadSanitizer (the editor's real-window tests under Xvfb and the
# LV2 bundle in real hosts, lv2file, jalv on a dummy JACK server and jalv.gtk3 under Xvfb, among
# them), then the 64- and 32-bit Windows DLLs' tests under Wine (after the Linux ones: they
# compare their audio with the Linux module's) with their archives, a smoke run of the
# benchmarks, the archives as a user unpacks them, a second build of the archives in other
# folders that must give the same SHA256SUMS, and a bounded fuzzing run. Any failure stops it
# with a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs="$(nproc)"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
# The editor's zoom follows these; the tests set them where they test them.
unset KRAVNIK_UI_SCALE GDK_SCALE

section() { printf '\n=== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }

# The Windows tests' Wine prefix, in a temporary folder, made in the background while building.
wine_home="$(mktemp -d)"
export KRAVNIK_WINEPREFIX="$wine_home/prefix"
cleanup() {
  WINEPREFIX="$KRAVNIK_WINEPREFIX" wineserver -k 2>/dev/null || true
  rm -rf "$wine_home"
}
trap cleanup EXIT
WINEPREFIX="$KRAVNIK_WINEPREFIX" bash tools/wine-prefix.sh >"$wine_home/prefix.log" 2>&1 &
prefix_job=$!

# Each archive is written into dist/, its sum into dist/SHA256SUMS.
rm -rf dist
workflow() {
  section "workflow $1"
  rm -rf "build/$1"
  cmake --workflow --preset "$1"
}
for preset in release asan tsan; do
  workflow "$preset"
done

section "Wine prefix"
wait "$prefix_job" || { cat "$wine_home/prefix.log"; exit 1; }
for preset in windows-x64 windows-x86; do
  workflow "$preset"
done

section "benchmarks: smoke run"
for bench in build/release/bench/*/*_bench; do
  "$bench" --benchmark_min_time=0.01 >/dev/null
done
bash bench/module/compare-speed.sh --seconds 0.1 --rounds 1

section "packaging"
bash tests/package/check-archives.sh dist build/release
bash tests/package/check-reproducible.sh dist

section "fuzzing"
rm -rf build/fuzz
bash tests/torture/run-fuzz.sh 120
section "all passed"
