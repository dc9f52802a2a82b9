#!/usr/bin/env bash
# The whole program from outside, as a person uses it: start it against a fresh simulated VQ-7700
# on an X display, click Measure once, take screenshots of the whole screen, close the main window
# as a window manager does (WM_DELETE_WINDOW), answer the quit question with Yes, and check the
# exit code, the settings file in the per-user folder and the instrument's return to local mode.
#
#   program_run.sh program BUILD_DIR SHOT_DIR CLOSE_WINDOW
#       starts build/bin/Lumivo and vqsim itself; run it on an X display (tools/with-xvfb.sh).
#   program_run.sh run.sh  BUILD_DIR SHOT_DIR CLOSE_WINDOW SOURCE_DIR
#       runs SOURCE_DIR/run.sh with no display, as on a fresh clone, and reaches the Xvfb display
#       that run.sh starts through the cookie file named by LUMIVO_XVFB_AUTH_FILE.
#
# CLOSE_WINDOW: the helper that sends WM_DELETE_WINDOW. Exits 77 (skipped) where a tool is missing.
# LUMIVO_RUN_END=SIGTERM, SIGHUP or SIGINT (mode "program" only): the program is sent that signal
# instead of the close, as by a `kill`, at a logout or by Ctrl+C in the terminal it was started from;
# it must end as on a close, without the question.
# Every wait polls for a state (a window, a log line, a file, a settled screen) within a bound.
set -uo pipefail

mode=${1:?mode}
build=$(cd "${2:?build dir}" && pwd)
shots=${3:?screenshot dir}
close_window=${4:?close-window helper}
source_dir=${5:-}
end=${LUMIVO_RUN_END:-close}
case $end in close | SIGTERM | SIGHUP | SIGINT) ;; *) echo "FAILED: unknown ending $end" >&2; exit 1 ;; esac

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*" >&2
  [ -n "${run:-}" ] && echo "the run's logs and folders are kept in $run" >&2
  exit 1
}

for tool in import xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/deps.sh installs it)"
done
[ -x "$close_window" ] || skip "the close-window helper $close_window is not built"
case $mode in
  program)
    [ -n "${DISPLAY:-}" ] || skip "no X display (run it under tools/with-xvfb.sh)"
    ;;
  run.sh)
    [ -x "$source_dir/run.sh" ] || fail "no run.sh in $source_dir"
    for tool in Xvfb xauth; do
      command -v "$tool" >/dev/null || skip "$tool is not installed (tools/deps.sh installs it)"
    done
    ls /dev/ttyACM* /dev/ttyUSB* >/dev/null 2>&1 && skip "an instrument port is attached: run.sh would not start the simulator"
    bash "$source_dir/tools/deps.sh" --check || skip "tools/deps.sh would install packages"
    ;;
  *) fail "unknown mode $mode" ;;
esac

main_title='Software for Spectroradiometer'
quit_title='Confirmation'

home=$build/testhome/e2e_program_run_${mode//./_}$([ "$end" = close ] || echo "_$end")
run=$home/run-$$
per_user=$run/data/VARENTO/Lumivo/
rm -rf "$home"/run-*
# The per-user folder as on a first start; its "debug" folder turns on the program's log, which the
# waits below read. TMPDIR is kept between runs, as /tmp is, for the single-instance key file.
mkdir -p "$per_user/debug" "$run/config" "$run/cache" "$run/home" "$run/xdg-run" "$run/lock" "$home/tmp" "$shots" \
  || fail "cannot make $run"
chmod 700 "$run/xdg-run"
rm -f "$shots"/*.png
# Nothing of the user's home: not its settings, not its folders.
export HOME=$run/home XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config XDG_CACHE_HOME=$run/cache
export XDG_RUNTIME_DIR=$run/xdg-run
export VQX_LOCKDIR=$run/lock TMPDIR=$home/tmp LANG=en_US.UTF-8 LANGUAGE=en_US LC_ALL=
export QT_QPA_PLATFORM=xcb

# poll SECONDS WHAT COMMAND...
source "$(dirname "${BASH_SOURCE[0]}")/../support/poll.sh"

program_pid=""
sim_pid=""
runner_pid=""
alive() {
  local pid=${program_pid:-$runner_pid}
  [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null
}
cleanup() {
  # Only what this script started, by its id.
  [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null
  [ -n "$runner_pid" ] && kill -TERM -- "-$runner_pid" 2>/dev/null
  [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

log_file() { ls "$per_user"debug/debug_*.log 2>/dev/null | head -n 1; }
logged() { local f; f=$(log_file) && [ -n "$f" ] && grep -qF -- "$1" "$f"; }
logged_count() { local f; f=$(log_file); [ -n "$f" ] && grep -cF -- "$1" "$f"; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }

# shoot NAME [CHECK]: the whole screen once it has settled (two captures alike) and, with CHECK,
# once CHECK accepts the capture (a file name), as NAME.png.
shoot() {
  local raw=$run/shot.ppm prev=$run/shot-prev.ppm check=${2:-true}
  settled() {
    mv -f "$raw" "$prev" 2>/dev/null
    import -window root "$raw" 2>/dev/null && [ -s "$prev" ] && cmp -s "$raw" "$prev" && "$check" "$raw"
  }
  rm -f "$raw" "$prev"
  poll 60 "settled screen for $1" settled
  convert "$raw" "$shots/$1.png" || fail "cannot write $shots/$1.png"
  echo "screenshot: $shots/$1.png"
}

# Pixels of the list's selected-row colour: a selected row of the list covers thousands.
selected_row_pixels() {
  convert "$1" -fill black +opaque '#217791' -fill white -opaque '#217791' -format '%[fx:round(mean*w*h)]' info:
}
shows_selected_row() { (($(selected_row_pixels "$1") >= 5000)); }
# The pointer below and right of the main window, so that no hover state is on the screenshots.
pointer_away() { xdotool mousemove "$((X + WIDTH + 1))" "$((Y + HEIGHT + 1))"; }

# click WINDOW DX DY: a left click at DX, DY from the window's bottom-right corner.
click_from_bottom_right() {
  local geometry width height
  geometry=$(xdotool getwindowgeometry --shell "$1") || fail "no geometry of window $1"
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  xdotool mousemove --window "$1" $((width - $2)) $((height - $3)) click 1
}

case $mode in
  program)
    sim_root=$run/root
    sim_log=$run/vqsim.log
    "$build/bin/vqsim" --verbose --model VQ-7700 --root "$sim_root" >"$sim_log" 2>&1 &
    sim_pid=$!
    poll 30 "device tree of the simulated instrument" test -e "$sim_root/dev"
    # A script's background job ignores Ctrl+C: the program gets its default action back, as in
    # the foreground of a terminal.
    VQX_SYSROOT=$sim_root env --default-signal=INT "$build/bin/Lumivo" >"$run/lumivo.out" 2>&1 &
    program_pid=$!
    ;;
  run.sh)
    auth=$run/Xauthority
    # As on a fresh clone with no display: no DISPLAY, no device tree given. Its own process group,
    # so a failure stops run.sh, its Xvfb and its simulator together.
    env -u DISPLAY -u WAYLAND_DISPLAY -u VQX_SYSROOT -u XAUTHORITY LUMIVO_XVFB_AUTH_FILE="$auth" \
      setsid "$source_dir/run.sh" >"$run/run.out" 2>&1 &
    runner_pid=$!
    # run.sh's X launcher writes a first cookie entry before the server is up and adds the entry
    # of the display the server chose: the last entry is the display to use.
    display_of_cookie() {
      local d
      d=$(xauth -f "$auth" list 2>/dev/null | sed -n 's/^[^:]*\(:[0-9]\+\) .*/\1/p' | tail -n 1)
      [ -n "$d" ] && export DISPLAY=$d XAUTHORITY=$auth
    }
    # run.sh builds first: an up-to-date tree takes seconds.
    poll 300 "Xvfb display started by run.sh" display_of_cookie
    ;;
esac

main_window_shown() {
  if [ "$mode" = run.sh ]; then display_of_cookie || return 1; fi
  has_window "$main_title"
}
poll 120 "main window \"$main_title\"" main_window_shown
echo "display: $DISPLAY"
window=$(window_of "$main_title")
# Connected and idle: the program polls the instrument's measure key only once the window has
# enabled Measure (the window tells the store after it enabled the button).
poll 120 "connection (idle polling of the instrument)" logged "GetHardwareMeasureButtonPressedState"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT of the main window
pointer_away
shoot 1_connected

# The Measure button, 144 x 56, sits in the window's bottom-right corner.
click_from_bottom_right "$window" 80 36
pointer_away
poll 30 "press of the Measure button" logged "MainWindow user pressed MainMeasure button"
poll 60 "end of the measurement" logged "MainWindowViewController::receive_SingleMeasurementFinished"
[ "$(logged_count "MainWindowViewController::receive_SingleMeasurementFinished")" = 1 ] \
  || fail "more than one measurement"
# The log line comes before the window has painted the row: the screenshot waits for the row.
shoot 2_measured shows_selected_row

pid=${program_pid:-$runner_pid}
if [ "$end" = close ]; then
  # The window manager's close; with a row in the list the program asks before it quits.
  "$close_window" "$window" || fail "the main window did not take the close message"
  poll 30 "quit question \"$quit_title\"" has_window "$quit_title"
  shoot 3_quit_question
  box=$(window_of "$quit_title")
  # Yes, the left of the two buttons at the bottom right of the box.
  click_from_bottom_right "$box" 209 29
  after="the answer Yes"
else
  [ "$mode" = program ] || fail "LUMIVO_RUN_END=$end needs mode program"
  kill -s "${end#SIG}" "$pid" || fail "cannot send $end to the program"
  after=$end
fi

deadline=$((SECONDS + 60))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the program did not end within 60 s of $after"
  [ "$end" = close ] || ! has_window "$quit_title" || fail "the program asked a question after $end"
  sleep 0.1
done
wait "$pid"
status=$?
program_pid="" runner_pid=""
[ "$status" = 0 ] || fail "the program ended with code $status"
echo "the program ended with code 0"

settings=${per_user}AppSetupInfo.json
[ -s "$settings" ] || fail "no settings file $settings"
[ "$(head -c 1 "$settings")" = "{" ] || fail "the settings file $settings is no JSON object"
[ -e "$settings.tmp" ] && fail "a temporary settings file was left: $settings.tmp"
echo "settings written: $settings"

if [ "$mode" = program ]; then
  kill -TERM "$sim_pid" && wait "$sim_pid"
  sim_pid=""
  last_remote=$(grep '^> RMTS,' "$sim_log" | tail -n 1)
  [ "$last_remote" = "> RMTS,0" ] || fail "the instrument was not returned to local mode (last: ${last_remote:-none})"
  echo "the instrument was returned to local mode"
else
  grep -q "using a simulated VQ-7700" "$run/run.out" || fail "run.sh did not use the simulated VQ-7700"
fi
rm -rf "$run"
echo "passed"
