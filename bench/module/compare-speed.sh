#!/usr/bin/env bash
# The Windows DLLs' speed under Wine beside the Linux module's, on this machine in one run:
# runs module_speed of the release, windows-x64 and windows-x86 builds one after the other
# and prints each one's cost per frame for every factory program and their mean, each with its
# ratio to Linux.
#   bench/module/compare-speed.sh [module_speed options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# "program N C ns/frame" and "mean C ns/frame" as "N C" and "mean C".
costs() { sed -n 's/^program \([0-9]*\) \([0-9.]*\) ns\/frame/\1 \2/p; s/^mean \([0-9.]*\) ns\/frame/mean \1/p'; }

linux=$("$root/build/release/bench/module/module_speed" "$@" | costs)
printf '%s\n' "$linux" | awk '{ printf "linux        %-7s %8.2f ns/frame\n", $1, $2 }'
for arch in x64 x86; do
  program="$root/build/windows-$arch/bench/module/module_speed.exe"
  [ -f "$program" ] || { echo "windows-$arch: not built" >&2; exit 1; }
  windows=$(bash "$root/tools/wine-run.sh" "$program" "$@" | costs)
  paste -d ' ' <(printf '%s\n' "$windows") <(printf '%s\n' "$linux") |
    awk -v a="$arch" '{ printf "windows-%s  %-7s %8.2f ns/frame  %.2fx linux\n", a, $1, $2, $2 / $4 }'
done
