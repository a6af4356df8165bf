#!/usr/bin/env bash
# Two running copies of one program share the REZULT.DAT of their folder:
# program A's results dialog, brought forward after program B ran
# "Rezultati", still shows and copies A's watershed. Runs on X with a window
# manager (under_window_manager.sh); $1 is the program, $2 a data file.
set -euo pipefail
program=$1 example=$2
. "$(dirname "$0")/script_start.sh"

# The program's folder is where its file is: both copies write $dir/REZULT.DAT.
cp "$program" "$dir/vodaris"
# The example under two names; a data file's first line is the name.
{ printf 'Sliv A\r\n'; tail -n +2 "$example"; } >"$dir/a.vdr"
{ printf 'Sliv B\r\n'; tail -n +2 "$example"; } >"$dir/b.vdr"

# The id of the shown window of process $1 titled $2, once there is one.
window_of() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return; fi
    sleep 0.1
  done
  fail "no window '$2' of process $1"
}

# Starts a copy on a data file; its process id in $started.
start() {
  "$dir/vodaris" "$1" &
  started=$!
  pids+=("$started")
}

# Alt+R in the main window of process $1; the id of its results dialog.
rezultati() {
  local main
  main=$(window_of "$1" Vodaris)
  xdotool windowactivate --sync "$main"
  sleep 0.3
  xdotool key --clearmodifiers alt+r
  window_of "$1" Rezultati
}

start "$dir/a.vdr"
a=$started
dialog_a=$(rezultati "$a")
start "$dir/b.vdr"
b=$started
dialog_b=$(rezultati "$b")
grep -q "Sliv B" "$dir/REZULT.DAT" || fail "program B wrote no report"
xdotool windowactivate --sync "$dialog_b"
sleep 0.3
xdotool key --clearmodifiers Return  # "Povratak" has the focus

# A's dialog forward again: Tab into the report, select it all, "Kopiranje".
xdotool windowactivate --sync "$dialog_a"
sleep 0.3
xdotool key --clearmodifiers Tab ctrl+a alt+k
sleep 0.3
copied=$(xclip -o -selection clipboard)
case $copied in
  *"Sliv A"*) ;;
  *) fail "Kopiranje in A's dialog copied: ${copied:0:200}" ;;
esac
case $copied in
  *"Sliv B"*) fail "A's dialog copied B's report" ;;
esac
grep -q "Sliv B" "$dir/REZULT.DAT" || fail "the shared file no longer holds B's report"
echo "A's dialog shows and copies A's report; REZULT.DAT holds B's"
