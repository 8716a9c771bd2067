#!/usr/bin/env bash
# lv2file renders through the bundle: every factory preset, in blocks of 512 and 1024, equals
# the lilv host's render of the same file and settings bit for bit. lv2file runs the file's
# last, partial block as a whole one on zeros; the lilv render does the same.
#   lv2file-host.sh LV2_PATH RENDER_CHECK
set -euo pipefail
# lv2file crashes on a relative LV2_PATH.
export LV2_PATH=$(realpath "$1")
check=$2
uri=https://qorv.example/plugins/kravnik-ii
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" signal "$work/in.wav" 3
names=("Random Trash" "Rubber band" "High Trash" "Dentists Trash" "Simple low-pass")
for k in 0 1 2 3 4; do
  for block in 512 1024; do
    lv2file --ignore-clipping -P "${names[$k]}" -b "$block" -i "$work/in.wav" -o "$work/lv2file.wav" "$uri" \
      >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    "$check" render "$work/in.wav" "$work/lilv.wav" --program "$k" --block "$block" --whole-blocks
    printf '%s, blocks of %s: ' "${names[$k]}" "$block"
    "$check" compare "$work/lilv.wav" "$work/lv2file.wav" --min-frames 132300
  done
done
