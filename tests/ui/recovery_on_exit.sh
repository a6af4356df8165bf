#!/usr/bin/env bash
# Whatever way the program ends, what was typed is in its recovery file, also
# when it ends well before the couple of seconds after a change: Esc, the
# window manager's close (Alt+F4 in openbox), and SIGTERM as the desktop
# sends it at logging out, which ends the program with status 0. Runs on X
# with a window manager (under_window_manager.sh); the arguments are the
# programs, each with its own folder.
set -euo pipefail
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Waits until process $1 shows its main window and has it active.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Vodaris$' 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ] && [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$id" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

for program in "$@"; do
  name=$(basename "$program")
  for way in Escape alt+F4 SIGTERM; do
    state="$dir/$name-$way/state"
    mkdir -p "$state" "$dir/$name-$way/home"
    XDG_STATE_HOME=$state HOME="$dir/$name-$way/home" "$program" &
    pid=$!
    wait_window "$pid" || { fail "$name: no active window"; continue; }
    # The focus starts in the field of F.
    xdotool type --delay 20 "123"
    sleep 0.2
    case $way in
      SIGTERM) kill -TERM "$pid" ;;
      *) xdotool key --clearmodifiers "$way" ;;
    esac
    status=0
    timeout 5 tail --pid="$pid" -f /dev/null || fail "$name $way: still running"
    wait "$pid" || status=$?
    pid=
    [ "$status" = 0 ] || fail "$name $way: ended with status $status"
    files=("$state/$name"/*.vdr)
    if [ ! -f "${files[0]}" ]; then
      fail "$name $way: no recovery file in $state/$name"
    elif ((${#files[@]} != 1)); then
      fail "$name $way: ${#files[@]} recovery files"
    elif ! grep -qx $'123\r' "${files[0]}"; then
      fail "$name $way: the typed F is not in ${files[0]}"
    else
      echo "$name $way: kept in $(basename "${files[0]}")"
    fi
    [ -z "$(ls -A "$dir/$name-$way/home")" ] || fail "$name $way: wrote into the home: $(ls -A "$dir/$name-$way/home")"
  done
done
((failures == 0)) || exit 1
