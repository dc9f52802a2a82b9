#!/usr/bin/env bash
# Builds and starts Lumivo. With no instrument attached, a simulated VQ-7700 is started first.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)"

bin=build/bin
sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${VQX_SYSROOT:-}" ] && ! ls /dev/ttyACM* /dev/ttyUSB* >/dev/null 2>&1 && [ -x "$bin/vqsim" ]; then
  root=$(mktemp -d)
  "$bin/vqsim" --model VQ-7700 --root "$root" &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$root/dev" ] && break; sleep 0.1; done
  export VQX_SYSROOT=$root
  echo "No instrument attached: using a simulated VQ-7700 (VQX_SYSROOT=$root)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec_prefix=(xvfb-run -a)
else
  exec_prefix=()
fi
set +e
"${exec_prefix[@]}" "$bin/Lumivo" "$@"
rc=$?
exit $rc
