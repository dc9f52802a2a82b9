#!/usr/bin/env bash
# The record of the packaged sources in a checkout of its own (git), step by step: a changed test
# needs no new version, a changed source of the package does, the record of a released version is
# not overwritten with other files, a new changelog entry needs its record, and a changelog whose
# entries are not newest first, each of a lower version, is refused.
#   package_sources_faults.sh <source folder> <work folder>
set -uo pipefail
source_dir=$(cd "${1:?source folder}" && pwd)
work=${2:?work folder}
command -v git >/dev/null || { echo "SKIPPED: git is not installed"; exit 0; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }
rm -rf "$work" && mkdir -p "$work/packaging" "$work/app" "$work/tests" || exit 1
cp "$source_dir/packaging/package_sources.cmake" "$source_dir/packaging/changelog.cmake" "$work/packaging/"
entry() { # <version> <date>
  printf 'lumivo (%s) stable; urgency=medium\n\n  * A release.\n\n -- Lumivo developers <packaging@lumivo.io>  %s\n\n' "$1" "$2"
}
entry 1.10.0001 "Fri, 18 Dec 2026 05:00:00 +0000" >"$work/packaging/changelog"
echo "int main() {}" >"$work/app/main.cpp"
echo "// a test" >"$work/tests/t.cpp"
git -C "$work" init -q && git -C "$work" add -A || exit 1
script=$work/packaging/package_sources.cmake

# run <name> <expected exit 0|1> <expected text> [cmake -D options...]
run() {
  local name=$1 want=$2 text=$3 out rc
  shift 3
  # CMake wraps its messages: blanks and line breaks read as one blank.
  out=$(cmake "$@" -P "$script" 2>&1)
  rc=$?
  out=$(tr -s ' \n' '  ' <<<"$out")
  [ "$rc" = 0 ] || rc=1
  [ "$rc" = "$want" ] || fail "$name: exit $rc, not $want: $out"
  [[ "$out" == *"$text"* ]] || fail "$name: the output does not say \"$text\": $out"
}
run "no record yet" 1 "is missing or has no version line"
run "first record" 0 "4 packaged files recorded for 1.10.0001" -DRECORD=ON
run "unchanged" 0 "are those recorded for 1.10.0001"
echo "// another case" >>"$work/tests/t.cpp"
run "a changed test" 0 "are those recorded for 1.10.0001"
echo "// changed" >>"$work/app/main.cpp"
run "a changed source" 1 "1 packaged files differ from those released as 1.10.0001:"
run "the changed source named" 1 "app/main.cpp"
run "the record of a released version kept" 1 "holds other files for 1.10.0001 (app/main.cpp)" -DRECORD=ON
echo "// new" >"$work/app/new.cpp" && git -C "$work" add app/new.cpp
run "a new source" 1 "app/new.cpp"
{ entry 1.10.0002 "Sat, 19 Dec 2026 05:00:00 +0000"; cat "$work/packaging/changelog"; } >"$work/changelog.new"
mv "$work/changelog.new" "$work/packaging/changelog"
run "a new version not recorded" 1 "is of 1.10.0001, the newest changelog entry of 1.10.0002"
run "the new version recorded" 0 "recorded for 1.10.0002" -DRECORD=ON
run "the new version checked" 0 "are those recorded for 1.10.0002"
head -n 2 "$work/packaging/package-sources.sha256" | grep -qx "# lumivo 1.10.0002" || fail "the record does not start with its version"
# Changelogs that are not newest first with rising versions.
cp "$work/packaging/changelog" "$work/changelog.good"
{ entry 1.10.0001 "Sun, 20 Dec 2026 05:00:00 +0000"; cat "$work/changelog.good"; } >"$work/packaging/changelog"
run "a lower version above a higher one" 1 "the entry of 1.10.0001 is above one of 1.10.0002"
{ entry 1.10.0002 "Sun, 20 Dec 2026 05:00:00 +0000"; cat "$work/changelog.good"; } >"$work/packaging/changelog"
run "one version twice" 1 "the entry of 1.10.0002 is above one of 1.10.0002"
{ entry 1.10.0003 "Thu, 17 Dec 2026 05:00:00 +0000"; cat "$work/changelog.good"; } >"$work/packaging/changelog"
run "a newer entry dated before the older" 1 "the entry of 1.10.0002 is dated after the newer one of 1.10.0003"
rm -rf "$work"
[ $failed -eq 0 ] && echo "OK: every step checked"
exit $failed
