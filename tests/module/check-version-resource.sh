#!/usr/bin/env bash
# A DLL's version resource as Windows shows it: company Qorv, product Kravnik II, file and
# product version VERSION (the texts are UTF-16, each name followed by its value).
#   check-version-resource.sh DLL VERSION
set -euo pipefail
texts=$(strings -el "$1" | tr '\n' '|')
failed=0
for pair in "CompanyName|Qorv" "ProductName|Kravnik II" "FileVersion|$2" "ProductVersion|$2"; do
  case "|$texts" in *"|$pair|"*) ;; *) echo "FAIL: the version resource lacks ${pair/|/ = }"; failed=1 ;; esac
done
exit "$failed"
