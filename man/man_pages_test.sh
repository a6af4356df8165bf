#!/usr/bin/env bash
# Each manual page reads as a page and names every option its program's
# --help lists; the pages of vodaris, vodaris-large and vodaris-report have
# the sections a Linux user looks for, in their order, a synopsis of every
# usage line and nothing of it left in the description, as the page renders.
# $1 is the folder of the pages, then the programs.
set -euo pipefail
pages=$1
shift
status=0
fail() { echo "FAIL: $*"; status=1; }
sections="NAME SYNOPSIS DESCRIPTION OPTIONS EXIT STATUS ENVIRONMENT FILES EXAMPLES SEE ALSO"
# The body of section $2 of the rendered page $1.
section() { awk -v s="$2" '/^[A-Z]/ { on = ($0 == s); next } on' <<<"$1"; }
for program in "$@"; do
  name=$(basename "$program")
  page=$pages/$name.1
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx) || { fail "$page does not render"; continue; }
  help=$(QT_QPA_PLATFORM=offscreen "$program" --help)
  grep -q "^NAME" <<<"$text" && grep -qE "^ *$name +- " <<<"$text" || fail "$page has no NAME line"
  grep -q "$("$program" --version)" <<<"$text" || fail "$page is not of this version"
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "$page lacks $option"
  done
  case $name in vodaris | vodaris-large | vodaris-report) ;; *) continue ;; esac
  found=$(grep -E '^[A-Z]' <<<"$text" | sed 1d | tr '\n' ' ')
  [ "$found" = "$sections " ] || fail "$page has the sections $found"
  usages=$(grep -cE '^(Usage|  or):  ?'"$name"' ' <<<"$help")
  synopsis=$(section "$text" SYNOPSIS | grep -cE "^ +$name( |$)")
  [ "$synopsis" = "$usages" ] || fail "$page: $synopsis of the $usages usage lines in its synopsis"
  if section "$text" DESCRIPTION | grep -qE "^ +$name \[|or: "; then fail "$page: a usage line in its description"; fi
  files=$(section "$text" FILES)
  grep -q "\.local/state/" <<<"$files" || fail "$page: no state folder under FILES"
  grep -q "XDG_STATE_HOME" <<<"$(section "$text" ENVIRONMENT)" || fail "$page: no XDG_STATE_HOME under ENVIRONMENT"
  if [ "$name" = vodaris-report ]; then
    grep -q "SOURCE_DATE_EPOCH" <<<"$(section "$text" ENVIRONMENT)" || fail "$page: no SOURCE_DATE_EPOCH"
  else
    grep -q "REZULT.DAT" <<<"$files" || fail "$page: no REZULT.DAT under FILES"
    grep -q "QT_SCALE_FACTOR" <<<"$(section "$text" ENVIRONMENT)" || fail "$page: no QT_SCALE_FACTOR"
  fi
  grep -qE "^ +[0-2] " <<<"$(section "$text" "EXIT STATUS")" || fail "$page: no status under EXIT STATUS"
  grep -q "\\$ $name" <<<"$(section "$text" EXAMPLES)" || fail "$page: no example of $name"
  grep -qE "vodaris(-[a-z]+)?\(1\)" <<<"$(section "$text" "SEE ALSO")" || fail "$page: SEE ALSO names no page"
done
[ $status -eq 0 ] && echo "every page has its sections and names its program's options"
exit $status
