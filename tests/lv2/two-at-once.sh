#!/usr/bin/env bash
# Two runs of one test at the same time on this machine, as two suites on one machine run it:
# both must pass, so nothing a run starts or writes (servers, sockets, folders) may carry a name
# that the other run uses too.
#   two-at-once.sh COMMAND [ARGS...]
set -uo pipefail
log=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-two-at-once.XXXXXX")
trap 'rm -rf "$log"' EXIT
"$@" >"$log/1" 2>&1 &
first=$!
"$@" >"$log/2" 2>&1 &
second=$!
status=0
for run in 1 2; do
  pid=$first
  [ "$run" = 2 ] && pid=$second
  if wait "$pid"; then
    echo "run $run passed"
  else
    echo "FAIL: run $run:"
    cat "$log/$run"
    status=1
  fi
done
exit $status
