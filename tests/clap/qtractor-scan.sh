#!/usr/bin/env bash
# Qtractor's plug-in scanner, the real host's own: it reads "CLAP:path" lines on standard input
# and answers one line per plug-in found,
#   CLAP|name|audio ins:outs|MIDI ins:outs|parameters in:out|flags|path|index|id
# It must list the plug-in by name with two audio inputs and outputs, one MIDI input and the
# 30 parameters, with an editor (GUI) and safe for real-time use (RT); the VST 2 module,
# scanned in the same run, is listed alike.
#   qtractor-scan.sh SCANNER CLAP_FILE VST2_MODULE
set -euo pipefail
scanner=$1
clap=$2
vst=$3

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
answer="$(printf 'CLAP:%s\nVST:%s\n' "$clap" "$vst" | HOME="$home" timeout 60 "$scanner")"
echo "$answer"

failed=0
check() {  # check TYPE PATH
  local line
  line="$(printf '%s\n' "$answer" | awk -F'|' -v type="$1" -v path="$2" '$1 == type && $7 == path')"
  if [ -z "$line" ]; then echo "FAIL: no $1 line for $2"; failed=1; return; fi
  IFS='|' read -r _ name audio midi params flags _ <<<"$line"
  [ "$name" = "Kravnik II" ] || { echo "FAIL: $1 named '$name'"; failed=1; }
  [ "$audio" = "2:2" ] || { echo "FAIL: $1 audio ports $audio"; failed=1; }
  [ "$midi" = "1:0" ] || { echo "FAIL: $1 MIDI ports $midi"; failed=1; }
  [ "$params" = "30:0" ] || { echo "FAIL: $1 parameters $params"; failed=1; }
  for flag in GUI RT; do
    case ",$flags," in *",$flag,"*) ;; *) echo "FAIL: $1 flags '$flags' lack $flag"; failed=1 ;; esac
  done
}
check CLAP "$clap"
check VST "$vst"
exit "$failed"
