#!/usr/bin/env bash
# `PROGRAM --help`, `-h` and `--version` answer on standard output and exit
# with status 0 before any window opens: also where there is no display. An
# option the program does not know is one line on standard error, status 2.
#   command_line.sh VERSION PROGRAM...
set -euo pipefail
version=$1
shift
failures=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in "$@"; do
  name=$(basename "$program")
  for option in --help -h --version; do
    status=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" "$option" 2>"$err") ||
      status=$?
    [ "$status" = 0 ] || { fail "$name $option: status $status: $(cat "$err")"; continue; }
    [ ! -s "$err" ] || fail "$name $option wrote to standard error: $(cat "$err")"
    case $option in
      --version) [ "$out" = "$name $version" ] || fail "$name $option: '$out'" ;;
      *)
        [ "$(head -n1 <<<"$out")" = "Usage: $name [FILE]" ] || fail "$name $option: '$(head -n1 <<<"$out")'"
        grep -q -- '--version' <<<"$out" || fail "$name $option does not list --version"
        ;;
    esac
  done
  status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" --bogus 2>"$err") || status=$?
  [ "$status" = 2 ] || fail "$name --bogus: status $status"
  [ -z "$out" ] || fail "$name --bogus wrote to standard output: $out"
  [ "$(cat "$err")" = "$name: unknown option '--bogus' ($name --help lists the options)" ] ||
    fail "$name --bogus: '$(cat "$err")'"
done
((failures == 0)) || exit 1
echo "command line: passed"
