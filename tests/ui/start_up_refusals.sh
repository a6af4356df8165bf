#!/usr/bin/env bash
# `vodaris FILE` refuses what is no regular file of at most 1 MiB at once, as
# "Ucitavanje" does: the error box comes up over the window within seconds
# for a FIFO, a file of 1 MiB and one byte, and /dev/zero (in a private mount
# namespace whose /dev is a tmpfs of its own, never the machine's), and the
# program then answers as before. Runs on X with a window manager
# (under_window_manager.sh); $1 is the program.
set -euo pipefail
program=$1
. "$(dirname "$0")/script_start.sh"

# The shown windows of process $1 titled "Vodaris": the main window and the
# error box.
windows_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Vodaris$' 2>/dev/null | wc -l || true; }

# Runs `$@` (the program and its file) and waits for its error box.
refused() {
  local what=$1 pid
  shift
  "$@" &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 50); do
    if [ "$(windows_of "$pid")" -ge 2 ]; then
      # The box closes with Enter and leaves the window that can take more.
      xdotool key --clearmodifiers Return
      sleep 0.3
      kill -0 "$pid" 2>/dev/null || fail "$what: the program ended"
      [ "$(windows_of "$pid")" -eq 1 ] || fail "$what: the box did not close"
      echo "$what: refused with the error box"
      kill "$pid"
      return
    fi
    sleep 0.1
  done
  fail "$what: no error box within 5 s"
}

mkfifo "$dir/pipe.vdr"
refused FIFO "$program" "$dir/pipe.vdr"

head -c 1048577 /dev/zero | tr '\0' n >"$dir/big.vdr"
refused "1 MiB and one byte" "$program" "$dir/big.vdr"

if unshare -m true 2>/dev/null; then
  refused /dev/zero unshare -m sh -c '
    mount --make-rprivate / && mount -t tmpfs -o size=64k,mode=0755 tmpfs /dev &&
    mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/zero c 1 5 &&
    mknod -m 666 /dev/urandom c 1 9 && mknod -m 666 /dev/random c 1 8 &&
    exec "$0" /dev/zero' "$program"
else
  echo "/dev/zero: no private mount namespace here, not tried"
fi
