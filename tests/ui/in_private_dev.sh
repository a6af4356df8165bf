#!/usr/bin/env bash
# Runs a test program ("$@") in a private mount namespace whose /dev is a
# tmpfs holding only null and zero, so that tests may read a device without
# touching the machine's own. Exit status 77 (skipped) where the system
# grants no such namespace.
set -euo pipefail
unshare -m true 2>/dev/null || { echo "no private mount namespace here"; exit 77; }
export VODARIS_TEST_INSIDE_PRIVATE_DEV=1
exec unshare -m sh -c '
  mount --make-rprivate / && mount -t tmpfs -o size=64k,mode=0755 tmpfs /dev &&
  mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/zero c 1 5 && exec "$@"' sh "$@"
