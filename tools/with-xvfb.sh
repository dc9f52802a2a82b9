#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and ends the server afterwards.
#   tools/with-xvfb.sh [-s "Xvfb arguments"] [-f AUTHFILE] [--] COMMAND [ARG...]
# The server picks a free display number itself (-displayfd), so any number of these can start at
# the same moment; choosing a number first and then starting a server on it can fail when others
# pick the same one. The server does not reset when its last client goes (-noreset): a client that
# connects during a reset is refused, so a command that opens the display a second time, as a test
# starting the program twice does, could find no server. DISPLAY and XAUTHORITY are set for the
# command; its exit code is returned.
set -euo pipefail

server_args="-screen 0 1280x1024x24"
auth_file=""
while [ $# -gt 0 ]; do
  case "$1" in
    -a) shift ;; # always automatic; accepted for callers used to xvfb-run
    -s) server_args="$2"; shift 2 ;;
    -f) auth_file="$2"; shift 2 ;;
    --) shift; break ;;
    -*) echo "with-xvfb.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [-s ARGS] [-f AUTHFILE] COMMAND [ARG...]" >&2; exit 2; }
for tool in Xvfb xauth mcookie; do
  command -v "$tool" >/dev/null || { echo "with-xvfb.sh: $tool is not installed" >&2; exit 3; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
server_pid=""
clean_up() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

[ -n "$auth_file" ] || auth_file=$work/Xauthority
: >>"$auth_file"
cookie=$(mcookie)
# The server accepts every cookie of its file whatever display it names; the client looks its
# display up, so the entry for the chosen number is added once that number is known.
xauth -q -f "$auth_file" add :0 . "$cookie"

# shellcheck disable=SC2086 # the server arguments are words
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$auth_file" $server_args 3>"$work/display" 2>"$work/server.log" &
server_pid=$!
# Bounded: a loaded machine may take seconds to start a server, never a minute.
display=""
for _ in $(seq 600); do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "with-xvfb.sh: Xvfb ended before it was ready:" >&2
    cat "$work/server.log" >&2
    server_pid=""
    exit 1
  fi
  # A whole line only: the number and its newline are two writes, and ":1" of ":12" is another
  # server's display.
  read -r display <"$work/display" && break
  display=""
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "with-xvfb.sh: Xvfb did not report a display within 60 s:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
xauth -q -f "$auth_file" add ":$display" . "$cookie"

set +e
DISPLAY=":$display" XAUTHORITY="$auth_file" "$@"
rc=$?
set -e
exit $rc
