#!/usr/bin/env bash
# The path check refuses a document that names a file or a folder the tree lacks, or a new
# file in a folder the tree lacks, and passes one whose paths are all there.
#   doc_paths_faults.sh <check_doc_paths.sh> <scratch folder>
set -uo pipefail
check=$1
work=$2
rm -rf "$work" && mkdir -p "$work/tree/views" "$work/tree/app/records"
: > "$work/tree/views/Window.cpp"
: > "$work/tree/app/records/Rec.h"
: > "$work/tree/run.sh"
good=$work/good.md
printf '%s\n' 'See `views/Window.cpp`, `app/records/` and `app/records/Rec.h`.' \
  'Create `views/<Name>View.ui`; run `./run.sh` or `/usr/bin/env`; `a b/c` is prose.' > "$good"
fail=0
expect() { # <0|1> <document> <text that the message must hold>
  local out rc
  out=$(bash "$check" "$work/tree" "$2" 2>&1)
  rc=$?
  if [ "$1" -eq 0 ] && [ $rc -ne 0 ]; then echo "FAIL: $2 refused: $out"; fail=1; fi
  if [ "$1" -ne 0 ] && [ $rc -eq 0 ]; then echo "FAIL: $2 passed: $out"; fail=1; fi
  if [ -n "${3:-}" ] && [[ $out != *"$3"* ]]; then echo "FAIL: $2: no \"$3\" in: $out"; fail=1; fi
}
expect 0 "$good" "5 paths, all present"
printf '%s\n' 'Good `views/Window.cpp`.' 'Gone `views/Gone.cpp`.' > "$work/file.md"
expect 1 "$work/file.md" 'file.md:2 names "views/Gone.cpp"'
printf '%s\n' 'A folder `graphs/`.' > "$work/folder.md"
expect 1 "$work/folder.md" '"graphs/"'
printf '%s\n' 'New `operations/OP_<Name>.cpp`.' > "$work/new.md"
expect 1 "$work/new.md" '"operations/OP_<Name>.cpp"'
printf '%s\n' 'No paths here, only `code`.' > "$work/none.md"
expect 1 "$work/none.md" "names no path"
expect 1 "$work/absent.md" "missing or empty"
[ $fail -eq 0 ] && echo "doc_paths_faults: all cases as expected"
exit $fail
