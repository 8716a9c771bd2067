#!/usr/bin/env bash
# The built bundle as a user's system sees it: the standard layout (the module in its
# architecture's folder, moduleinfo.json in Resources), a Linux module that needs only the C
# library (its versions are checked with every shipped binary's, tests/module/check-glibc.sh),
# the maths library and X11, or a DLL that imports Windows' own
# DLLs only and carries the panel's bitmaps, exactly the three VST 3 entry points exported,
# and a vst3 install component that installs exactly the bundle.
#   check-bundle.sh BUNDLE ARCHITECTURE BUILD_DIR [OBJDUMP]
set -euo pipefail
bundle=$1
architecture=$2
build=$3
objdump=${4:-objdump}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

case "$architecture" in
  x86_64-linux) module_file=KravnikII.so; entries="GetPluginFactory ModuleEntry ModuleExit " ;;
  *) module_file=KravnikII.vst3; entries="ExitDll GetPluginFactory InitDll " ;;
esac
module="$bundle/Contents/$architecture/$module_file"
contents=$(cd "$bundle" && find . -type f | sort | tr '\n' ' ')
[ "$contents" = "./Contents/Resources/moduleinfo.json ./Contents/$architecture/$module_file " ] ||
  fail "the bundle holds '$contents'"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$bundle/Contents/Resources/moduleinfo.json" ||
  fail "moduleinfo.json is not JSON"

if [ "$architecture" = x86_64-linux ]; then
  needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  # libpthread.so.0: where the thread functions lived before glibc 2.34 (cmake/OlderGlibc.cmake).
  allowed=" libc.so.6 libm.so.6 libpthread.so.0 ld-linux-x86-64.so.2 libX11.so.6 "
  # A sanitized build keeps the shared runtimes its sanitizers interpose.
  if readelf -d "$module" | grep 'libasan\|libtsan' >/dev/null; then
    allowed+="libstdc++.so.6 libgcc_s.so.1 libasan.so.8 libubsan.so.1 libtsan.so.2 "
  fi
  for lib in $needed; do
    case "$allowed" in *" $lib "*) ;; *) fail "the module needs $lib" ;; esac
  done
  exports=$(objdump -T "$module" | awk '$2 == "g" && $4 != "*UND*" { print $NF }' | sort | tr '\n' ' ')
else
  headers=$("$objdump" -p "$module")
  allowed=" kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll "
  needed=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  for dll in $needed; do
    case "$allowed" in *" $dll "*) ;; *) fail "the DLL imports $dll" ;; esac
  done
  exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
            sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort | tr '\n' ' ')
  grep -q 'The .rsrc Resource Directory section' <<<"$headers" || fail "the DLL carries no resources"
fi
[ "$exports" = "$entries" ] || fail "the module exports '$exports', expected '$entries'"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component vst3 --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./KravnikII.vst3/Contents/Resources/moduleinfo.json ./KravnikII.vst3/Contents/$architecture/$module_file " ] ||
  fail "the vst3 component installs '$installed'"
cmp -s "$bundle/Contents/Resources/moduleinfo.json" "$prefix/KravnikII.vst3/Contents/Resources/moduleinfo.json" ||
  fail "the installed moduleinfo.json differs from the built one"

[ "$failed" = 0 ] && echo "bundle: $architecture, needs [$needed], exports [$exports]"
exit "$failed"
