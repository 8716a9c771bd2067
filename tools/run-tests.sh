#!/usr/bin/env bash
# Builds everything from scratch, each variant in a fresh build folder (build/<preset> and the
# fuzzing build are removed first), and runs the whole test suite: the release build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, the editor's real-window tests under Xvfb, the LV2 bundle in real hosts
# (lv2file, jalv on a dummy JACK server, jalv.gtk3 under Xvfb), a smoke run of the benchmarks
# and a bounded fuzzing run. Any failure stops it with a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs="$(nproc)"
# The editor's zoom follows these; the tests set them where they test them.
unset KRAVNIK_UI_SCALE GDK_SCALE

section() { printf '\n=== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }

for preset in release asan tsan; do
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

section "benchmarks: smoke run"
for bench in build/release/bench/*/*_bench; do
  "$bench" --benchmark_min_time=0.01 >/dev/null
done

section "fuzzing"
rm -rf build/fuzz
bash tests/torture/run-fuzz.sh 120
section "all passed"
