#!/usr/bin/env bash
# `PROGRAM -- NAME` loads the data file NAME also where NAME is one of Qt's
# own options (-title, -reverse, -style): the form then holds the file's
# name line and F, and a digit typed after F's text. What the form holds is
# read from the recovery file the program writes at SIGTERM. Runs on X with a
# window manager (under_window_manager.sh); $1 is the program, $2 a data file.
set -euo pipefail
program=$1 example=$2
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_STATE_HOME=$dir/state
name=$(basename "$program")

for option in -title -reverse -style; do
  { printf 'Sliv %s\r\n' "$option"; tail -n +2 "$example"; } >"$dir/$option"
  (cd "$dir" && exec "$program" -- "$option") &
  pid=$!
  id=
  for _ in $(seq 100); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Vodaris$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$id" ] && break
    id=
    sleep 0.1
  done
  [ -n "$id" ] || fail "$option: no active window"
  sleep 0.3  # the queued load
  xdotool type --delay 20 "5"
  sleep 0.2
  kill -TERM "$pid"
  wait "$pid" || fail "$option: ended with status $?"
  pid=
  files=("$XDG_STATE_HOME/$name"/*.vdr)
  [ -f "${files[0]}" ] || fail "$option: the form was not changed after a load"
  [ "$(sed -n '1s/\r$//p' "${files[0]}")" = "Sliv $option" ] || fail "$option: not loaded: $(head -n 2 "${files[0]}")"
  [ "$(sed -n '2s/\r$//p' "${files[0]}")" = "1005" ] || fail "$option: F is $(sed -n 2p "${files[0]}")"
  rm -rf "${XDG_STATE_HOME:?}"
  echo "$option: loaded"
done
