#!/usr/bin/env bash
# Runs a window test program on Xvfb with the openbox window manager.
set -euo pipefail
if [ -z "${UNDER_XVFB:-}" ]; then
  UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
# A home of the run's own: the programs keep recovery files and Qt its dialog
# history there, never in the user's home.
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_STATE_HOME=$home/.local/state XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$home"' EXIT
# Ready once it says which window-manager hints it supports; on a busy
# machine (the whole suite at once) that can take many seconds.
ready=
deadline=$((SECONDS + 60))
while ((SECONDS < deadline)); do
  if xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; then
    ready=1
    break
  fi
  sleep 0.05
done
[ -n "$ready" ] || { echo "openbox did not start" >&2; exit 1; }
# The X keyboard library hands strndup a length beyond its terminated string,
# which AddressSanitizer's strict string checks take for an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
QT_QPA_PLATFORM=xcb "$@"
