#!/usr/bin/env bash
# The built bundle as a user's system sees it: lv2_validate finds no error in its Turtle (its
# exit code alone says little, so its summary line is read), the DSP binary needs no window
# system or GUI library, and each binary exports only its LV2 entry (the C library versions
# of every shipped binary are checked by tests/module/check-glibc.sh).
#   check-bundle.sh BUNDLE static|shared BUILD_DIR
# static: the C++ runtime is linked in (release); shared: a sanitized build keeps the runtimes.
# The lv2 install component of BUILD_DIR installs exactly the bundle's files.
set -euo pipefail
bundle=$1
runtime=$2
build=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for f in manifest.ttl kravnik-ii.ttl presets.ttl kravnik-ii.so kravnik-ii-ui.so; do
  [ -f "$bundle/$f" ] || fail "the bundle lacks $f"
done

report=$(lv2_validate "$bundle"/*.ttl 2>&1 || true)
summary=$(grep -E '^Found [0-9]+ errors' <<<"$report" || true)
[ -n "$summary" ] || fail "lv2_validate printed no summary: $report"
[[ "$summary" =~ ^Found\ 0\ errors ]] || { grep -v '^Skipping\|^Loading' <<<"$report"; fail "lv2_validate: $summary"; }
if grep -qi 'warning' <<<"$report"; then grep -i 'warning' <<<"$report"; fail "lv2_validate warns"; fi

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '; }
dsp_needs=$(needed "$bundle/kravnik-ii.so")
for lib in $dsp_needs; do
  allowed=" libc.so.6 libm.so.6 libpthread.so.0 ld-linux-x86-64.so.2 "
  [ "$runtime" = shared ] && allowed+="libstdc++.so.6 libgcc_s.so.1 libasan.so.8 libubsan.so.1 libtsan.so.2 "
  case "$allowed" in
    *" $lib "*) ;;
    *) fail "the DSP binary needs $lib" ;;
  esac
done

exports() { objdump -T "$1" | awk '$2 == "g" && $4 != "*UND*" { print $NF }' | sort | tr '\n' ' '; }
[ "$(exports "$bundle/kravnik-ii.so")" = "lv2_descriptor " ] || fail "the DSP binary exports $(exports "$bundle/kravnik-ii.so")"
[ "$(exports "$bundle/kravnik-ii-ui.so")" = "lv2ui_descriptor " ] || fail "the UI binary exports $(exports "$bundle/kravnik-ii-ui.so")"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component lv2 --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
expected="./KravnikII.lv2/kravnik-ii-ui.so ./KravnikII.lv2/kravnik-ii.so ./KravnikII.lv2/kravnik-ii.ttl ./KravnikII.lv2/manifest.ttl ./KravnikII.lv2/presets.ttl "
[ "$installed" = "$expected" ] || fail "the lv2 component installs '$installed'"
for f in manifest.ttl kravnik-ii.ttl presets.ttl; do
  cmp -s "$bundle/$f" "$prefix/KravnikII.lv2/$f" || fail "the installed $f differs from the built one"
done

[ "$failed" = 0 ] && echo "bundle: $summary; DSP needs [$dsp_needs]"
exit "$failed"
