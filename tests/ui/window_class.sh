#!/usr/bin/env bash
# The window class that each program's windows carry (WM_CLASS, as xprop
# shows it) is the StartupWMClass of its desktop entry, so the desktop puts
# the window under its own menu entry; the two layouts differ. Runs on X
# with a window manager (under_window_manager.sh).
#   window_class.sh DESKTOP_DIR PROGRAM ENTRY [PROGRAM ENTRY]
set -euo pipefail
entries=$1
shift
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
classes=()
while (($#)); do
  program=$1 entry=$entries/$2.desktop.in
  shift 2
  wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
  "$program" &
  pid=$!
  id=
  for _ in $(seq 100); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Vodaris$' 2>/dev/null | head -n 1 || true)
    [ -z "$id" ] || break
    sleep 0.1
  done
  [ -n "$id" ] || { fail "$program: no window"; continue; }
  class=$(xprop -id "$id" WM_CLASS)
  kill "$pid"
  wait "$pid" || true
  pid=
  # WM_CLASS(STRING) = "instance", "class": the desktops match either.
  instance=$(sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)".*/\1/p' <<<"$class")
  [ -n "$wanted" ] || fail "$entry has no StartupWMClass"
  [ "$instance" = "$wanted" ] || fail "$program: $class, the entry names $wanted"
  classes+=("$instance")
  echo "$program: $class"
done
if ((${#classes[@]} == 2)) && [ "${classes[0]}" = "${classes[1]}" ]; then fail "both layouts have the class ${classes[0]}"; fi
((failures == 0)) || exit 1
