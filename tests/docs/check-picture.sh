#!/usr/bin/env bash
# The panel picture of the manual and the README is, byte for byte, what kravnik-render's
# --snapshot writes of the default program.
#   check-picture.sh KRAVNIK_RENDER PICTURE
set -euo pipefail
picture=$(mktemp --suffix=.png)
trap 'rm -f "$picture"' EXIT
"$1" --snapshot "$picture" >/dev/null
cmp "$picture" "$2" || { echo "FAIL: $2 is not the panel kravnik-render draws; rewrite it with kravnik-render --snapshot $2"; exit 1; }
echo "the picture is the panel kravnik-render draws"
