# What the window test scripts share, sourced after their arguments are
# taken: a scratch folder $dir, removed at the end together with every program
# whose PID the script put in pids, and fail, which ends the test.
dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
