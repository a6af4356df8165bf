#!/bin/sh
# Removes what `cmake --install BUILD --prefix PREFIX` put there:
#   scripts/uninstall.sh [PREFIX [BUILD]]      (defaults: ~/.local and build/)
# the files listed in BUILD/install_manifest.txt, then the database files and
# folders that the install created (BUILD/install_created.txt) once they are
# empty. Files the programs wrote since, such as REZULT.DAT, and the folders
# holding them stay.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$HOME/.local}
build=${2:-$root/build}
manifest=$build/install_manifest.txt
created=$build/install_created.txt

[ -d "$prefix" ] || { echo "uninstall: no folder $prefix" >&2; exit 1; }
prefix=$(cd "$prefix" && pwd -P)
if [ ! -f "$manifest" ]; then
  echo "uninstall: no $manifest: nothing was installed from this build" >&2
  exit 1
fi

# The manifest is rewritten by every install: refuse one made for another prefix.
while IFS= read -r file || [ -n "$file" ]; do
  case $file in
    "$prefix"/*) ;;
    *) echo "uninstall: $manifest is for another prefix ($file)" >&2; exit 1 ;;
  esac
done <"$manifest"

while IFS= read -r file || [ -n "$file" ]; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed: $file"
  fi
done <"$manifest"

# The install made the standard layout the default program of data files in
# the prefix's list of default programs: that line goes, the rest of the
# list stays, and a list that holds nothing else goes too.
defaults=$prefix/share/applications/mimeapps.list
if [ -f "$defaults" ]; then
  kept=$(grep -v -x -F -e 'application/x-vodaris=org.vodaris.Vodaris.desktop;' \
    -e 'application/x-vodaris=org.vodaris.Vodaris.Large.desktop;' "$defaults" || true)
  if [ -z "$(printf '%s\n' "$kept" | grep -v -x -e '' -e '\[Default Applications\]' || true)" ]; then
    rm -f -- "$defaults"
    echo "Removed: $defaults"
  elif [ "$kept" != "$(cat "$defaults")" ]; then
    printf '%s\n' "$kept" >"$defaults"
    echo "Changed: $defaults (the default program of .vdr files)"
  fi
fi

# Database files first, then the folders, deepest first; folders that still
# hold something stay.
if [ -f "$created" ]; then
  while IFS= read -r path || [ -n "$path" ]; do
    case $path in "$prefix"/*|"$prefix") ;; *) continue ;; esac
    if [ -f "$path" ] || [ -L "$path" ]; then rm -f -- "$path"; fi
  done <"$created"
  awk '{ print length($0) "\t" $0 }' "$created" | sort -k1,1nr | cut -f2- |
    while IFS= read -r path || [ -n "$path" ]; do
      case $path in "$prefix"/*|"$prefix") ;; *) continue ;; esac
      if [ -d "$path" ] && rmdir -- "$path" 2>/dev/null; then echo "Removed: $path/"; fi
      if [ -d "$path" ]; then echo "Kept: $path/ (not empty)"; fi
    done
fi

# A database that still has a cache, or sources of other programs, is rebuilt
# without what the install registered.
refresh() {
  if command -v "$1" >/dev/null; then "$@" || echo "uninstall: $* failed" >&2; fi
}
holds() {
  for f in "$1"/*"$2"; do [ -e "$f" ] && return 0; done
  return 1
}
mime=$prefix/share/mime
if [ -d "$mime/packages" ] && { [ -f "$mime/mime.cache" ] || holds "$mime/packages" .xml; }; then
  refresh update-mime-database "$mime"
fi
apps=$prefix/share/applications
if [ -f "$apps/mimeinfo.cache" ] || { [ -d "$apps" ] && holds "$apps" .desktop; }; then
  refresh update-desktop-database -q "$apps"
fi
if [ -f "$prefix/share/icons/hicolor/icon-theme.cache" ]; then
  refresh gtk-update-icon-cache -q -t -f "$prefix/share/icons/hicolor"
fi

# What is still there is kept on record for a later uninstall.
if [ -f "$created" ]; then
  remaining=$(while IFS= read -r path || [ -n "$path" ]; do
    if [ -e "$path" ]; then printf '%s\n' "$path"; fi
  done <"$created")
  if [ -n "$remaining" ]; then printf '%s\n' "$remaining" >"$created"; else rm -f -- "$created"; fi
fi
rm -f -- "$manifest"
