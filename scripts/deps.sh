#!/usr/bin/env bash
# Installs the Debian packages that Vodaris needs, when they are missing. Safe
# to run again.
#   scripts/deps.sh          building, running and testing (and installing)
#   scripts/deps.sh --run    only building and running the programs
# Extra package names given as arguments are installed too (scripts/fuzz.sh
# asks for clang this way).
set -euo pipefail

run_only=0
if [ "${1:-}" = "--run" ]; then
  run_only=1
  shift
fi

# Building and running: the compiler, the libraries, the fonts, and Qt's own
# texts in Croatian for the file dialogs and the fields' menu.
packages=(
  build-essential cmake
  libcli11-dev libtomlplusplus-dev help2man
  libgdal-dev
  qt6-base-dev libgl-dev
  fonts-liberation2
  qt6-translations-l10n
)
# Testing: the test and benchmark libraries, an X server with a window
# manager and the tools that drive it, the desktop databases that the
# install test checks with gio and xdg-utils, bash's completion, the manual
# page reader, Valgrind, the layout checker of the sources, the locale with a
# decimal comma, the browser and PDF tools of the study report's page, the
# GIS and SQLite readers of the tables, and the GIS peers of vodaris-maps'
# tests: GRASS GIS and the terrain model that r-cran-terra ships.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick openbox x11-utils xdotool xclip
  desktop-file-utils appstream shared-mime-info libglib2.0-bin xdg-utils
  bash-completion man-db
  locales
  valgrind strace clang-format
  chromium poppler-utils gdal-bin grass-core sqlite3 r-cran-terra
  python3
)
((run_only)) || packages+=("${tests[@]}")
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the test that numbers ignore the locale.
if ((!run_only)) && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
