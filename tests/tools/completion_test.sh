#!/usr/bin/env bash
# Bash completes vodaris-report as Debian's bash-completion does it: the
# options its --help lists, and after each option the files it takes, the
# data files (.vdr) elsewhere and after "--".
#   completion_test.sh COMPLETION_SCRIPT PROGRAM
set -euo pipefail
script=$1
PATH=$(cd "$(dirname "$2")" && pwd):$PATH
[ -f /usr/share/bash-completion/bash_completion ] || { echo "no bash-completion"; exit 77; }
# bash-completion's functions are written for an interactive shell, without
# -e, -u or pipefail.
set +euo pipefail
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$script"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir slivovi
touch -- a.vdr B.VDR -x.vdr notes.txt studija.toml t.csv r.DAT page.html
failures=0

# What bash offers for the last word of a command line.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _vodaris_report vodaris-report "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u | tr '\n' ' '
}
expect() {
  local want=$1
  shift
  local got
  got=$(offered "$@")
  [ "$got" = "$want" ] || { echo "FAIL: '$*': '$got', not '$want'"; failures=$((failures + 1)); }
}

expect "--summary " vodaris-report --sum
expect "--scenarios --sensitivity --study --summary " vodaris-report --s
expect "--encoding " vodaris-report --enc
expect "8bit utf-8 " vodaris-report --encoding ""
expect "slivovi studija.toml " vodaris-report --study ""
expect "slivovi t.csv " vodaris-report -d out --summary ""
expect "slivovi t.csv " vodaris-report --study studija.toml --scenarios ""
expect "page.html slivovi " vodaris-report --html ""
expect "slivovi " vodaris-report -d ""
expect "r.DAT slivovi " vodaris-report -o ""
expect "-x.vdr B.VDR a.vdr slivovi " vodaris-report ""
expect "-x.vdr B.VDR a.vdr slivovi " vodaris-report -d out ""
expect "-x.vdr " vodaris-report -d out -- -
((failures == 0)) || exit 1
echo "completion: passed"
