#!/usr/bin/env bash
# Starts COUNT X launchers at the same moment, as a parallel test run does, and checks that every
# command they run reaches its display.
#   x11_crowd.sh COUNT LAUNCHER [LAUNCHER ARGS...]
set -uo pipefail
count=${1:?count}
shift
command -v xdotool >/dev/null || { echo "SKIPPED: xdotool is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
for i in $(seq "$count"); do
  "$@" sh -c 'xdotool getdisplaygeometry' >"$work/$i.out" 2>&1 &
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
echo "$((count - failed)) of $count launches reached their display"
[ "$failed" -eq 0 ]
