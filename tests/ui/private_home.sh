#!/usr/bin/env bash
# The window tests leave the user's home as it was: the file dialog tests,
# which make Qt keep its dialog history, run here with an empty home and
# XDG_CONFIG_HOME unset, as on a user's desktop.
#   private_home.sh GUI_TESTS
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$1" --gtest_brief=1 '--gtest_filter=DesktopFileDialogs.*:OpenDialog.*:Window/OpenButton.*:RecoveryWindow.*'
left=$(cd "$home" && find . -mindepth 1 | sort)
if [ -n "$left" ]; then
  echo "FAIL: the tests wrote into the home:" >&2
  echo "$left" >&2
  exit 1
fi
echo "the home stayed empty"
