#!/usr/bin/env bash
# Each program's --help, on a terminal (a pseudo-terminal of 80 columns made
# by script), fits 80 columns: no line wraps on a standard terminal.
#   help_width_test.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  name=$(basename "$program")
  out=$(COLUMNS=80 QT_QPA_PLATFORM=offscreen script -qec "stty cols 80 rows 24; '$program' --help" /dev/null | tr -d '\r')
  grep -q "^Usage: $name" <<<"$out" || { echo "FAIL: $name --help on a terminal: $out"; status=1; continue; }
  wide=$(awk 'length($0) > 80 { print length($0) ": " $0 }' <<<"$out")
  [ -z "$wide" ] || { echo "FAIL: $name --help is wider than 80 columns:"; echo "$wide"; status=1; }
done
[ $status -eq 0 ] && echo "every --help fits 80 columns"
exit $status
