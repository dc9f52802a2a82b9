#!/usr/bin/env bash
# Builds and starts Lumivo. With no instrument attached, a simulated VQ-7700 is started first and
# stopped again when Lumivo ends. With no display, Lumivo runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
# A configured tree re-runs its configuration by itself when a build file changed.
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
# Only what is started here; ./test.sh builds the tests.
cmake --build build -j "$(nproc)" --target lumivo_runtime

bin=build/bin
sim_pid=""
sim_root=""
stop_simulator() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
  [ -n "$sim_root" ] && rmdir "$sim_root" 2>/dev/null || true
}
trap stop_simulator EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

nodes=$(ls /dev/ttyACM* /dev/ttyUSB* 2>/dev/null || true)
if [ -n "${VQX_SYSROOT:-}" ]; then
  echo "Using the device tree under VQX_SYSROOT=$VQX_SYSROOT"
elif [ -n "$nodes" ]; then
  for node in $nodes; do
    if [ ! -r "$node" ] || [ ! -w "$node" ]; then
      echo "Cannot open $node: install the udev rule 70-lumivo.rules (sudo cmake --install build," \
           "or the Debian package) and plug the instrument in again; or add yourself to its group" \
           "($(stat -c %G "$node")) and log in again: sudo usermod -aG $(stat -c %G "$node") $USER" >&2
    fi
  done
else
  sim_root=$(mktemp -d)
  "$bin/vqsim" --model VQ-7700 --root "$sim_root" &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -e "$sim_root/dev" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { echo "The simulated instrument did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -e "$sim_root/dev" ] || { echo "The simulated instrument did not lay out its device tree" >&2; exit 1; }
  export VQX_SYSROOT=$sim_root
  echo "No instrument attached: using a simulated VQ-7700 (VQX_SYSROOT=$sim_root)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # LUMIVO_XVFB_AUTH_FILE: where Xvfb's cookie goes, for a script that looks at that screen.
  exec_prefix=(bash tools/with-xvfb.sh ${LUMIVO_XVFB_AUTH_FILE:+-f "$LUMIVO_XVFB_AUTH_FILE"})
else
  exec_prefix=()
fi
set +e
"${exec_prefix[@]}" "$bin/Lumivo" "$@"
rc=$?
exit $rc
