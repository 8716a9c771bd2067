#!/usr/bin/env bash
# The Windows DLLs' speed under Wine beside the Linux module's, on this machine in one run:
# runs module_speed of the release, windows-x64 and windows-x86 builds one after the other
# and prints each one's mean cost per frame and its ratio to Linux.
#   bench/module/compare-speed.sh [module_speed options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

mean() { sed -n 's/^mean \([0-9.]*\) ns\/frame/\1/p'; }

linux=$("$root/build/release/bench/module/module_speed" "$@" | mean)
printf 'linux        %8.2f ns/frame\n' "$linux"
for arch in x64 x86; do
  program="$root/build/windows-$arch/bench/module/module_speed.exe"
  [ -f "$program" ] || { echo "windows-$arch: not built" >&2; exit 1; }
  cost=$(bash "$root/tools/wine-run.sh" "$program" "$@" | mean)
  awk -v a="$arch" -v c="$cost" -v l="$linux" 'BEGIN { printf "windows-%s  %8.2f ns/frame  %.2fx linux\n", a, c, c / l }'
done
