#!/usr/bin/env bash
# Starts COUNT X launchers at the same moment, as a parallel test run does, each ROUNDS times in a
# row, so that numbers freed by servers that are just ending are taken again at once. Each command
# connects to its display several times in a row, as a test that starts the program twice does:
# the server must still take clients after its last one has gone. Checks that every connection
# reaches its display.
#   x11_crowd.sh COUNT ROUNDS LAUNCHER [LAUNCHER ARGS...]
set -uo pipefail
count=${1:?count}
rounds=${2:?rounds}
shift 2
command -v xdotool >/dev/null || { echo "SKIPPED: xdotool is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
launch_rounds() {
  local r
  for r in $(seq "$rounds"); do
    "$@" sh -c 'for c in 1 2 3 4 5 6 7 8; do xdotool getdisplaygeometry || exit 1; done' >>"$work/$i.out" 2>&1 || { echo "round $r failed" >>"$work/$i.out"; return 1; }
  done
}
for i in $(seq "$count"); do
  launch_rounds "$@" &
  pids+=($!)
done
failed=0
for i in $(seq "$count"); do
  if ! wait "${pids[$((i - 1))]}"; then
    failed=$((failed + 1))
    echo "launch $i did not reach its display:" >&2
    cat "$work/$i.out" >&2
  fi
done
echo "$((count - failed)) of $count launchers reached their display in each of $rounds rounds"
[ "$failed" -eq 0 ]
