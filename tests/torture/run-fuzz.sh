#!/usr/bin/env bash
# Builds the torture suite's libFuzzer target with clang-14 (ASan and UBSan, every finding
# fatal) in a build folder of its own and runs it. Fails on any finding; the input that found
# it is kept in the build folder.
#   tests/torture/run-fuzz.sh [seconds] [runs]
# By default the run is reproducible: a fixed seed and a fixed number of inputs (20000), so
# the same tree passes or fails the same way on every machine; the seconds (60 unless given) only cap a
# slow machine, which then runs a prefix of the same sequence. KRAVNIK_FUZZ_SEED=0 draws a
# fresh seed, for exploring longer by hand.
set -euo pipefail

seconds="${1:-60}"
runs="${2:-20000}"
seed="${KRAVNIK_FUZZ_SEED:-1}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${KRAVNIK_FUZZ_BUILD_DIR:-$root/build/fuzz}"

mkdir -p "$build"
for tool in clang-14 clang++-14 cmake ninja; do
  command -v "$tool" >/dev/null || { echo "run-fuzz: $tool is missing (clang-14, libclang-rt-14-dev, cmake, ninja)" >&2; exit 2; }
done

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DKRAVNIK_SANITIZE=address,undefined -DKRAVNIK_BUILD_BENCH=OFF \
  -DKRAVNIK_TORTURE_FUZZER=ON >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
ninja -C "$build" torture_fuzzer

# The committed seeds stay as they are; what the run learns goes to a corpus in the build,
# emptied first so that every run starts from the committed seeds alone.
work="$build/fuzz-corpus"
artifacts="$build/fuzz-findings/"
rm -rf "$work"
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# A seeded run repeats itself only with the address layout fixed and without the
# comparison-operand dictionary, which picks up addresses.
launch=()
reproducible=()
if [ "$seed" != 0 ]; then
  reproducible=(-use_cmp=0)
  if setarch -R true 2>/dev/null; then launch=(setarch -R); fi
fi
"${launch[@]}" "$build/tests/torture/torture_fuzzer" "${reproducible[@]}" \
  -seed="$seed" -runs="$runs" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$artifacts" "$work" "$here/corpus"
echo "run-fuzz: no finding (seed $seed, at most $runs inputs or $seconds s)"
