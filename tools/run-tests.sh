#!/usr/bin/env bash
# Builds everything from scratch, each variant in a fresh build folder (build/<preset> and the
# fuzzing build are removed first), and runs the whole test suite: the release build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, the editor's real-window tests under Xvfb, the LV2 bundle in real hosts
# (lv2file, jalv on a dummy JACK server, jalv.gtk3 under Xvfb), then the 64- and 32-bit Windows
# DLLs' tests under Wine (after the Linux ones: they compare their audio with the Linux
# module's), a smoke run of the benchmarks, the release archives and a bounded fuzzing run. Any failure stops it with
# a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs="$(nproc)"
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

for preset in release asan tsan windows-x64 windows-x86; do
  section "build $preset"
  rm -rf "build/$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

section "tests: release"
ctest --preset release -j "$jobs"
section "tests: address and undefined-behaviour sanitizers"
ctest --preset asan -j "$jobs"
section "tests: thread sanitizer"
ctest --preset tsan

section "Wine prefix"
wait "$prefix_job" || { cat "$wine_home/prefix.log"; exit 1; }
for preset in windows-x64 windows-x86; do
  section "tests: $preset under Wine"
  ctest --preset "$preset" -j "$jobs"
done

section "benchmarks: smoke run"
for bench in build/release/bench/*/*_bench; do
  "$bench" --benchmark_min_time=0.01 >/dev/null
done
bash bench/module/compare-speed.sh --seconds 0.1 --rounds 1

section "packaging"
rm -rf dist
bash tools/package.sh
bash tests/package/check-archives.sh "$(pwd)/dist" "$(sed -n 's/^project(KravnikII VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"

section "fuzzing"
rm -rf build/fuzz
bash tests/torture/run-fuzz.sh 120
section "all passed"
