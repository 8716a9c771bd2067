#!/usr/bin/env bash
# Ardour 7's VST 3 scanner accepts the bundle: it loads the module, reads the factory and the
# class, and writes its cache entry with the class's identity, stereo buses and the MIDI input.
#   ardour-scan.sh SCANNER BUNDLE
set -euo pipefail
scanner=$1
bundle=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-vst3-scan.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The scanner's cache goes into this run's folder.
export HOME=$work XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
failed=0
fail() { echo "FAIL: $*"; failed=1; }

LD_LIBRARY_PATH=$(dirname "$scanner") "$scanner" -f "$bundle" >"$work/scan.log" 2>&1 ||
  { cat "$work/scan.log"; fail "the scanner refused the bundle"; }
grep -q 'Found Plugin: Kravnik II' "$work/scan.log" || { cat "$work/scan.log"; fail "the scanner found no plug-in"; }
cache=$(find "$work/cache" -name '*.v3i' | head -n 1)
[ -n "$cache" ] || fail "the scanner wrote no cache entry"
if [ -n "$cache" ]; then
  for attribute in 'uid="6697E0C9D26D4ED499DBA116F1325207"' 'name="Kravnik II"' 'vendor="Qorv"' \
                   'category="Fx|Distortion"' 'n_inputs="2"' 'n_outputs="2"' 'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
    grep -qF "$attribute" "$cache" || fail "the cache entry lacks $attribute"
  done
fi
[ "$failed" = 0 ] && echo "ardour-vst3-scanner: $(grep -o '<VST3Info[^>]*' "$cache" | cut -c1-120)..."
exit "$failed"
