#!/usr/bin/env bash
# Takes the pictures of the user manual (docs/manual/images/<language>/) and of the README
# (docs/screenshots/) anew from the program itself: the GUI road of the manual drives the program
# in English, Japanese and Chinese against simulated instruments on an X server (Xvfb) and grabs
# its windows; this copies them into docs/ and records what they show in docs/pictures.stamp.
#   tools/doc-pictures.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target tests_e2e_plain
ctest --test-dir "$build" -R '^e2e_program_gui\.ManualGui$' --output-on-failure
shots=$build/screenshots/gui-manual

copy() { # <shot> <destination>
  [ -s "$shots/$1.png" ] || { echo "doc-pictures: $shots/$1.png was not taken" >&2; exit 1; }
  mkdir -p "$(dirname "$2")"
  cp "$shots/$1.png" "$2.tmp" && mv "$2.tmp" "$2"
}
for tag in en ja zh; do
  dir=docs/manual/images/$tag
  copy "${tag}_main_window_measured" "$dir/main_window.png"
  for window in application_setting instrument_select progress interval_confirmation graph_menu measure_setting \
      instrument_utility instrument_utility_{1,2,3,4,5} about; do
    copy "${tag}_$window" "$dir/$window.png"
  done
done
copy en_main_window_measured docs/screenshots/main_window.png
copy en_measure_setting docs/screenshots/measure_setting.png
copy en_instrument_utility docs/screenshots/instrument_utility.png
cmake -DMODE=write -DROOT="$PWD" -P tools/doc-pictures.cmake
echo "doc-pictures: docs/manual/images/, docs/screenshots/ and docs/pictures.stamp written"
