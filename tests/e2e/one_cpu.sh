#!/usr/bin/env bash
# Runs a command pinned to one CPU, as a one-CPU VM or container runs the program: the first CPU of
# this script's own affinity (what CTest, a container or taskset left it), shared by the command
# and everything it starts (the test's program, its X server, the simulated instrument).
#   one_cpu.sh [--busy] COMMAND [ARG...]
# --busy: a busy loop on the same CPU beside the command while it runs (at most 900 s), as another
# program that takes the CPU. Returns the command's exit code.
set -uo pipefail

busy=0
if [ "${1:-}" = --busy ]; then
  busy=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: one_cpu.sh [--busy] COMMAND [ARG...]" >&2; exit 2; }

# "pid 123's current affinity list: 0-3,8" -> 0
cpus=$(taskset -cp $$) || { echo "one_cpu.sh: cannot read the affinity" >&2; exit 2; }
cpus=${cpus##*: }
cpu=${cpus%%[-,]*}
[[ $cpu =~ ^[0-9]+$ ]] || { echo "one_cpu.sh: no CPU in the affinity list \"$cpus\"" >&2; exit 2; }

loop_pid=""
stop_loop() {
  if [ -n "$loop_pid" ]; then
    kill "$loop_pid" 2>/dev/null
    wait "$loop_pid" 2>/dev/null
    loop_pid=""
  fi
}
trap stop_loop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

if ((busy)); then
  taskset -c "$cpu" bash -c 'end=$((SECONDS + 900)); while ((SECONDS < end)); do :; done' &
  loop_pid=$!
fi
echo "one_cpu.sh: CPU $cpu of $cpus$( ((busy)) && echo ", beside busy loop $loop_pid")"
taskset -c "$cpu" "$@"
rc=$?
stop_loop
exit $rc
