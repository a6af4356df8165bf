#!/usr/bin/env bash
# Installs into temporary prefixes, checks what the install put there, runs the
# installed programs, and uninstalls.
#   install_test.sh SOURCE_DIR BUILD_DIR HAS_VODARIS HAS_VODARIS_LARGE "ICON SIZES" HAS_VODARIS_MAPS
set -euo pipefail

src=$1
build=$2
icon_sizes=$5
gui=()
[ "$3" = 1 ] && gui+=(vodaris)
[ "$4" = 1 ] && gui+=(vodaris-large)

work=$(mktemp -d)
records=(install_manifest.txt install_created.txt)
# The install rewrites the build's records of the last install: keep the user's.
for r in "${records[@]}"; do
  if [ -e "$build/$r" ]; then mv "$build/$r" "$work/$r.kept"; fi
done
restore() {
  for r in "${records[@]}"; do
    rm -f "$build/$r"
    if [ -e "$work/$r.kept" ]; then mv "$work/$r.kept" "$build/$r"; fi
  done
  rm -rf "$work"
}
trap restore EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

install_into() {
  cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "install into $1"
    return 1
  }
}

uninstall_from() {
  "$src/scripts/uninstall.sh" "$1" "$build" >"$work/uninstall.log" 2>&1 || {
    cat "$work/uninstall.log" >&2
    fail "uninstall from $1"
  }
}

# What is under a prefix, one relative path a line, folders ending in "/".
contents() {
  (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' -o -printf '%P\n' \)) | LC_ALL=C sort
}

expect_contents() {
  local prefix=$1 what=$2
  shift 2
  local expected
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort)
  if [ "$(contents "$prefix")" != "$expected" ]; then
    fail "$what: the prefix holds"
    diff <(echo "$expected") <(contents "$prefix") >&2 || true
  fi
}

# --- An empty prefix, with a space in its path: everything installed, checked
# and then removed again.
prefix="$work/empty prefix"
mkdir "$prefix"
install_into "$prefix"

# Each layout has a folder of its own for its report, and a launcher in bin;
# vodaris-report is there itself, started without a shell.
declare -A folder=([vodaris]=lib/vodaris [vodaris-large]=lib/vodaris-large)
for p in "${gui[@]}"; do
  [ -x "$prefix/${folder[$p]}/$p" ] || fail "no program $prefix/${folder[$p]}/$p"
  [ -x "$prefix/bin/$p" ] || fail "no launcher $prefix/bin/$p"
done
[ -x "$prefix/bin/vodaris-report" ] && [ "$(head -c 4 "$prefix/bin/vodaris-report")" = $'\x7fELF' ] ||
  fail "$prefix/bin/vodaris-report is not the program: $(head -c 40 "$prefix/bin/vodaris-report" | tr -cd '[:print:]')"
[ ! -e "$prefix/lib/vodaris/vodaris-report" ] || fail "vodaris-report installed twice"
# vodaris-maps, where the build has GDAL, beside it with its manual page.
if [ "${6:-0}" = 1 ]; then
  "$prefix/bin/vodaris-maps" --version | grep -q "^vodaris-maps " || fail "the installed vodaris-maps does not start"
  [ -f "$prefix/share/man/man1/vodaris-maps.1" ] || fail "no manual page of vodaris-maps"
fi

[ -f "$prefix/share/mime/packages/org.vodaris.Vodaris.xml" ] || fail "no MIME type"
grep -qx 'application/x-vodaris:\*\.vdr' "$prefix/share/mime/globs" || fail "*.vdr is not registered"

# Every file there is one the uninstall knows of.
known=$( (cat "$build/install_manifest.txt"; echo; cat "$build/install_created.txt") |
  awk -v p="$prefix/" 'index($0, p) == 1 { print substr($0, length(p) + 1) }' | LC_ALL=C sort -u)
there=$(cd "$prefix" && find . \( -type f -o -type l \) ! -path ./share/applications/mimeapps.list -printf '%P\n' |
  LC_ALL=C sort)
[ "$there" = "$(comm -12 <(echo "$there") <(echo "$known"))" ] || fail "files unknown to the uninstall: $(comm -23 <(echo "$there") <(echo "$known"))"

# Bash's completion of vodaris-report, where Debian's bash-completion finds it
# for a prefix among the system's data folders.
completion_of() {
  env "$@" bash -c 'source /usr/share/bash-completion/bash_completion && __load_completion vodaris-report &&
    complete -p vodaris-report' 2>&1
}
[ "$(completion_of XDG_DATA_DIRS="$prefix/share")" = "complete -F _vodaris_report vodaris-report" ] ||
  fail "bash-completion does not find the completion of vodaris-report in $prefix: $(completion_of XDG_DATA_DIRS="$prefix/share")"

# The installed program works from any working directory.
(cd "$work" && "$prefix/bin/vodaris-report" "$src/examples/primjer.vdr") >"$work/report.DAT" ||
  fail "the installed vodaris-report failed"
cmp -s "$work/report.DAT" "$src/examples/primjer.DAT" || fail "the installed vodaris-report gives another report"

declare -A entry=([vodaris]=org.vodaris.Vodaris [vodaris-large]=org.vodaris.Vodaris.Large)

# What a desktop that reads only the prefix makes of a data file, as GLib's
# file managers do: `gio mime application/x-vodaris`.
gio_mime() {
  XDG_DATA_HOME="$1/share" XDG_DATA_DIRS="$1/share" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" \
    gio mime application/x-vodaris 2>&1
}
# The default program and the registered ones of `gio mime` output.
default_of() { sed -n 's/^Default application for .*: //p' <<<"$1"; }
registered_of() { sed -n '/^Registered applications:/,/^[A-Z]/s/^\t//p' <<<"$1" | LC_ALL=C sort | tr '\n' ' '; }

if ((${#gui[@]})); then
  # A double click opens the standard layout; both stay under "Open with".
  out=$(gio_mime "$prefix")
  [ "$(default_of "$out")" = "${entry[${gui[0]}]}.desktop" ] || fail "the default program of .vdr files: $out"
  expected=$(for p in "${gui[@]}"; do echo "${entry[$p]}.desktop"; done | LC_ALL=C sort | tr '\n' ' ')
  [ "$(registered_of "$out")" = "$expected" ] || fail "the programs of .vdr files: $out"
  # The entries name the window class that Qt gives each program's windows.
  for p in "${gui[@]}"; do
    grep -qx "StartupWMClass=$p" "$prefix/share/applications/${entry[$p]}.desktop" ||
      fail "${entry[$p]}.desktop: $(grep StartupWMClass "$prefix/share/applications/${entry[$p]}.desktop" || echo no StartupWMClass)"
  done
fi
if ((${#gui[@]})); then
  for p in "${gui[@]}"; do
    desktop=$prefix/share/applications/${entry[$p]}.desktop
    if [ -f "$desktop" ]; then
      out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "$desktop: $out"
      # The path holds a space: the entry quotes it.
      grep -qxF "Exec=\"$prefix/${folder[$p]}/$p\" %f" "$desktop" || fail "$desktop: $(grep ^Exec= "$desktop")"
      grep -qx 'MimeType=application/x-vodaris;' "$desktop" || fail "$desktop names no MIME type"
    else
      fail "no desktop entry $desktop"
    fi
    grep -q "^application/x-vodaris=.*${entry[$p]}\.desktop;" "$prefix/share/applications/mimeinfo.cache" ||
      fail "${entry[$p]} is not in the desktop database"
    # A window program that started stays up until it is closed.
    status=0
    (cd "$work" && QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/$p" >"$work/$p.log" 2>&1) || status=$?
    [ "$status" = 124 ] || { cat "$work/$p.log" >&2; fail "the installed $p ended with status $status"; }
  done
  out=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.vodaris.Vodaris.metainfo.xml" 2>&1) ||
    fail "metainfo: $out"
  for size in $icon_sizes; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/org.vodaris.Vodaris.png
    [ "$(identify -format '%wx%h' "$icon" 2>&1)" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/org.vodaris.Vodaris.svg" ] || fail "no scalable icon"
else
  # Without the window programs there is nothing to start from a menu.
  for d in share/applications share/metainfo share/icons; do
    [ ! -e "$prefix/$d" ] || fail "$d installed without the window programs"
  done
fi

uninstall_from "$prefix"
expect_contents "$prefix" "after the uninstall from an empty prefix"

# --- A prefix with a national letter, as /home/marić/.local: the entries name
# the programs unquoted (no reserved character asks for quotes), so xdg-utils
# and GLib both take the standard layout for a double click; bash-completion
# finds the completion in the user's data folder; the uninstall finds every
# file and folder the install made, and keeps no record.
prefix="$work/marić/.local"
mkdir -p "$prefix"
install_into "$prefix"
if ((${#gui[@]})); then
  for p in "${gui[@]}"; do
    desktop=$prefix/share/applications/${entry[$p]}.desktop
    grep -qxF "Exec=$prefix/${folder[$p]}/$p %f" "$desktop" || fail "$desktop: $(grep ^Exec= "$desktop")"
  done
  out=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share" XDG_CONFIG_HOME="$work/config" \
    XDG_CONFIG_DIRS="$work/config" xdg-mime query default application/x-vodaris 2>&1)
  [ "$out" = "${entry[${gui[0]}]}.desktop" ] || fail "xdg-mime's default program of .vdr files under $prefix: $out"
  out=$(gio_mime "$prefix")
  [ "$(default_of "$out")" = "${entry[${gui[0]}]}.desktop" ] || fail "gio's default program under $prefix: $out"
fi
[ "$(completion_of XDG_DATA_HOME="$prefix/share")" = "complete -F _vodaris_report vodaris-report" ] ||
  fail "bash-completion does not find the completion of vodaris-report in $prefix"
uninstall_from "$prefix"
expect_contents "$prefix" "after the uninstall from $prefix"
for r in "${records[@]}"; do
  [ ! -e "$build/$r" ] || fail "after the uninstall from $prefix, $r holds: $(head -c 300 "$build/$r")"
done

# --- A prefix in use: a folder that was there stays, another program's MIME
# type stays registered, and a report the program wrote stays with its folder.
prefix="$work/used prefix"
mkdir -p "$prefix/bin" "$prefix/share/mime/packages"
cat >"$prefix/share/mime/packages/other.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other"><comment>Other data</comment><glob pattern="*.oth"/></mime-type>
</mime-info>
EOF
update-mime-database "$prefix/share/mime" 2>/dev/null
# The user's own list of default programs: the install adds its line to it
# and the uninstall takes out only that line.
mkdir -p "$prefix/share/applications"
printf '[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\ntext/plain=gedit.desktop;\n' \
  >"$prefix/share/applications/mimeapps.list"
cp "$prefix/share/applications/mimeapps.list" "$work/mimeapps.list"
before=$(contents "$prefix")
install_into "$prefix"
if ((${#gui[@]})); then
  out=$(gio_mime "$prefix")
  [ "$(default_of "$out")" = "${entry[${gui[0]}]}.desktop" ] || fail "in a list of the user's own, the default: $out"
  grep -qx 'text/plain=gedit.desktop;' "$prefix/share/applications/mimeapps.list" || fail "the user's default was lost"
  # A report in a window program's folder, as the program writes it.
  kept=${folder[${gui[0]}]}
  "$prefix/bin/vodaris-report" -o "$prefix/$kept/REZULT.DAT" "$src/examples/primjer.vdr" ||
    fail "the installed vodaris-report did not write REZULT.DAT"
fi
uninstall_from "$prefix"
# shellcheck disable=SC2086 # one path a line, none with blanks
if ((${#gui[@]})); then
  expect_contents "$prefix" "after the uninstall from a used prefix" $before lib/ "$kept/" "$kept/REZULT.DAT"
else
  expect_contents "$prefix" "after the uninstall from a used prefix" $before
fi
grep -q 'x-vodaris' "$prefix/share/mime/globs" && fail "*.vdr still registered after the uninstall"
grep -q 'application/x-other' "$prefix/share/mime/globs" || fail "the other MIME type was lost"
cmp -s "$work/mimeapps.list" "$prefix/share/applications/mimeapps.list" ||
  fail "the user's list of default programs changed: $(cat "$prefix/share/applications/mimeapps.list")"

# Once the report is gone, the next uninstall removes the folders the first
# install made.
((${#gui[@]})) && rm "$prefix/$kept/REZULT.DAT"
install_into "$prefix"
uninstall_from "$prefix"
# shellcheck disable=SC2086
expect_contents "$prefix" "after the second uninstall" $before

((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
echo "install test passed (window programs: ${gui[*]:-none})"
