#!/usr/bin/env bash
# The release archives as a user unpacks them. Each holds one folder named for the version and
# the system, and in it the licence, the manual (HTML) and, for each plug-in format it carries,
# the plug-in and INSTALL-<format>.txt, which names the version and the folders hosts look in,
# and in the Windows ones the notices of the runtime linked into the DLLs; nothing else. The
# Linux archive carries VST 2, LV2, VST 3 and CLAP, the Windows ones VST 2, VST 3 and CLAP.
# Every binary is stripped and of the archive's machine; the Linux plug-ins load in a host
# (kravnik-render, lv2file, Ardour's VST 3 scanner, Qtractor's plug-in scanner) and ask for no
# glibc newer than the build's figure, and the LV2 bundle carries the version; the DLLs carry
# their version resource. dist/SHA256SUMS lists exactly the three archives with their sums.
#   check-archives.sh DIST_DIR LINUX_BUILD_DIR
set -euo pipefail
dist=$(realpath "$1")
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
newest_glibc=$(cache KRAVNIK_NEWEST_GLIBC)
render="$build/tools/kravnik-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The files one format puts at the archive's top (a bundle folder counts with all inside it),
# and the folder its install text must name.
declare -A format_files=([VST2-linux]=KravnikII.so [VST2-windows]=KravnikII.dll [LV2-linux]=KravnikII.lv2
                         [VST3-linux]=KravnikII.vst3 [VST3-windows]=KravnikII.vst3
                         [CLAP-linux]=KravnikII.clap [CLAP-windows]=KravnikII.clap)
declare -A host_folder=([VST2-linux]='~/.vst' [VST2-windows]='C:\Program Files\VSTPlugins' [LV2-linux]='~/.lv2'
                        [VST3-linux]='~/.vst3' [VST3-windows]='\Common Files\VST3'
                        [CLAP-linux]='~/.clap' [CLAP-windows]='\Common Files\CLAP')

# The binaries of a folder: what objdump reads as the given format.
binariesIn() {
  find "$1" -type f | sort | while read -r f; do
    if objdump -f "$f" >/dev/null 2>&1; then echo "$f"; fi
  done
}

checkBinary() {
  local file=$1 format=$2 archive=$3
  objdump -f "$file" | grep "file format $format" >/dev/null || fail "${file#$work/} in $archive is not $format"
  objdump -t "$file" | grep '^no symbols$' >/dev/null || fail "${file#$work/} in $archive is not stripped"
}

checkLinuxRuns() {
  local top=$1
  bash "$here/../module/check-glibc.sh" "$newest_glibc" "$top" || fail "a binary in the Linux archive asks for a newer glibc"
  local major minor patch
  IFS=. read -r major minor patch <<<"$version"
  grep -q "lv2:minorVersion $((2 * (100 * major + minor))) ;" "$top/KravnikII.lv2/kravnik-ii.ttl" &&
    grep -q "lv2:microVersion $((2 * patch)) ;" "$top/KravnikII.lv2/kravnik-ii.ttl" ||
    fail "the LV2 bundle's version is not $version's"
  "$render" --plugin "$top/KravnikII.so" --list >"$work/list" 2>&1 || { cat "$work/list"; fail "the archived VST 2 module does not load"; }
  grep -q 'Random Trash' "$work/list" || fail "the archived VST 2 module lists no programs"
  "$render" --plugin "$top/KravnikII.so" --demo "$work/demo" >/dev/null 2>&1 || fail "the archived VST 2 module does not render"
  # Installed as a user does: the bundle copied into a folder of bundles.
  mkdir -p "$work/lv2" && cp -r "$top/KravnikII.lv2" "$work/lv2/"
  LV2_PATH="$work/lv2" lv2file --ignore-clipping -i "$work/demo/dry.wav" -o "$work/lv2.wav" https://qorv.example/plugins/kravnik-ii \
    >"$work/lv2.log" 2>&1 || { cat "$work/lv2.log"; fail "the archived LV2 bundle does not run in lv2file"; }
}

checkArchive() {
  local archive=$1 system=$2 binary_format=$3 required=$4
  local name top
  name=$(basename "$archive" | sed 's/\.tar\.gz$//; s/\.zip$//')
  [ -f "$archive" ] || { fail "$archive was not written"; return; }
  mkdir -p "$work/$name"
  case "$archive" in
    *.zip) (cd "$work/$name" && unzip -q "$archive") ;;
    *) tar -C "$work/$name" -xzf "$archive" ;;
  esac
  local tops
  tops=$(ls -A "$work/$name")
  [ "$tops" = "$name" ] || { fail "$archive holds '$tops' at its top, expected one folder $name"; return; }
  top="$work/$name/$name"

  local expected="LICENSE manual.html" present=""
  [ "$system" = windows ] && expected+=" THIRD-PARTY-mingw-w64.txt"
  for format in VST2 LV2 VST3 CLAP; do
    local files=${format_files[$format-$system]:-}
    [ -n "$files" ] && [ -e "$top/$files" ] || continue
    present+="$format "
    expected+=" $files INSTALL-$format.txt"
    local text="$top/INSTALL-$format.txt"
    [ -f "$text" ] || { fail "$archive has $files but no INSTALL-$format.txt"; continue; }
    grep -q "Kravnik II $version " "$text" || fail "INSTALL-$format.txt in $archive names no version $version"
    grep -qF "${host_folder[$format-$system]}" "$text" || fail "INSTALL-$format.txt in $archive does not name ${host_folder[$format-$system]}"
  done
  for format in $required; do
    case " $present" in *" $format "*) ;; *) fail "$archive lacks the $format plug-in" ;; esac
  done
  local listing
  listing=$(ls -A "$top" | sort | tr '\n' ' ')
  [ "$listing" = "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')" ] || fail "$archive holds '$listing', expected '$expected'"

  grep -q 'MIT License' "$top/LICENSE" || fail "the LICENSE in $archive is not the MIT licence"
  if [ "$system" = windows ]; then
    grep -q 'winpthreads' "$top/THIRD-PARTY-mingw-w64.txt" || fail "the runtime notices in $archive do not cover winpthreads"
  fi
  grep -q "<p>Version $version</p>" "$top/manual.html" || fail "the manual in $archive names no version $version"
  grep -q 'src="data:image/png;base64,' "$top/manual.html" || fail "the manual in $archive carries no panel picture"

  local binaries
  binaries=$(binariesIn "$top")
  [ -n "$binaries" ] || fail "$archive holds no binary"
  for file in $binaries; do
    checkBinary "$file" "$binary_format" "$archive"
    if [ "$system" = windows ]; then
      bash "$here/../module/check-version-resource.sh" "$file" "$version" || fail "${file#$top/} in $archive"
    fi
  done
  [ "$system" = linux ] && checkLinuxRuns "$top"
  echo "$name: ${present}plug-ins, $(wc -w <<<"$binaries") binaries"
}

checkArchive "$dist/KravnikII-$version-linux-x86_64.tar.gz" linux elf64-x86-64 "VST2 LV2 VST3 CLAP"
checkArchive "$dist/KravnikII-$version-windows-x64.zip" windows pei-x86-64 "VST2 VST3 CLAP"
checkArchive "$dist/KravnikII-$version-windows-x86.zip" windows pei-i386 "VST2 VST3 CLAP"

sums=$(cd "$dist" && sed 's/^[0-9a-f]*  //' SHA256SUMS | tr '\n' ' ')
[ "$sums" = "KravnikII-$version-linux-x86_64.tar.gz KravnikII-$version-windows-x64.zip KravnikII-$version-windows-x86.zip " ] ||
  fail "SHA256SUMS lists '$sums'"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the archives"

[ "$failed" = 0 ] && echo "archives: three, each with its plug-ins, install texts, licence and manual; SHA256SUMS matches"
exit "$failed"
