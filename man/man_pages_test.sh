#!/usr/bin/env bash
# Each manual page reads as a page and names every option its program's
# --help lists. $1 is the folder of the pages, then the programs.
set -euo pipefail
pages=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  page=$pages/$name.1
  text=$(MANWIDTH=100 man -l "$page" 2>/dev/null | col -bx) || { echo "FAIL: $page does not render"; status=1; continue; }
  grep -q "^NAME" <<<"$text" && grep -qE "^ *$name +- " <<<"$text" || { echo "FAIL: $page has no NAME line"; status=1; }
  grep -q "$("$program" --version)" <<<"$text" || { echo "FAIL: $page is not of this version"; status=1; }
  for option in $(QT_QPA_PLATFORM=offscreen "$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$text" || { echo "FAIL: $page lacks $option"; status=1; }
  done
done
[ $status -eq 0 ] && echo "every page names its program's options"
exit $status
