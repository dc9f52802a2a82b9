#!/usr/bin/env bash
# The manual tool on faulty input: each fault is named on standard error with exit code 1, and the
# PDF made before stays as it was, with no temporary file left beside it.
#   manualpdf_faults.sh <lumivo_manualpdf> <font folder> <fallback font> <work folder>
set -uo pipefail
tool=$1 fonts=$2 fallback=$3 work=$4
rm -rf "$work" && mkdir -p "$work/images"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
convert -size 40x30 xc:gray50 "$work/images/shot.png"
printf '# Title\n\nText.\n\n## One\n\n![shot](images/shot.png)\n\n## Two\n\nMore text.\n' > "$work/good.md"
"$tool" --lang eng --fonts "$fonts" --fallback "$fallback" "$work/good.md" "$work/out.pdf" 2>/dev/null || fail "a sound manual was refused"
cp "$work/out.pdf" "$work/before.pdf"

check() { # <name> <expected message> <tool arguments...>
  local name=$1 message=$2
  shift 2
  local err
  err=$("$tool" "$@" 2>&1 >/dev/null)
  local rc=$?
  [ $rc -eq 1 ] || fail "$name: exit code $rc, not 1"
  [[ "$err" == *"$message"* ]] || fail "$name: message \"$err\" does not say \"$message\""
  cmp -s "$work/out.pdf" "$work/before.pdf" || fail "$name: the earlier PDF was changed"
  [ ! -e "$work/out.pdf.tmp" ] || fail "$name: the temporary file was left"
}
sed 's/shot.png/gone.png/' "$work/good.md" > "$work/missing.md"
check "missing picture" "pictures not found" --lang eng --fonts "$fonts" --fallback "$fallback" "$work/missing.md" "$work/out.pdf"
printf 'Text without headings.\n' > "$work/untitled.md"
check "no title" "no level-1 heading" --lang eng --fonts "$fonts" --fallback "$fallback" "$work/untitled.md" "$work/out.pdf"
check "no font" "cannot load the font" --lang jpn --fonts "$work/images" --fallback "$fallback" "$work/good.md" "$work/out.pdf"
check "unknown language" "unknown language" --lang deu --fonts "$fonts" --fallback "$fallback" "$work/good.md" "$work/out.pdf"
check "unreadable source" "cannot read" --lang chi --fonts "$fonts" --fallback "$fallback" "$work/absent.md" "$work/out.pdf"
check "no fallback face" "cannot load the font" --lang eng --fonts "$fonts" --fallback "$work/absent.ttf" "$work/good.md" "$work/out.pdf"
# A character in none of the tool's faces (a test tube, U+1F9EA) would come from the machine's own fonts.
sed 's/More text./More text 🧪./' "$work/good.md" > "$work/uncovered.md"
check "character in no face" "characters in neither Noto Sans CJK JP nor SE_FONT_E: U+1F9EA" \
  --lang eng --fonts "$fonts" --fallback "$fallback" "$work/uncovered.md" "$work/out.pdf"
[ $failed -eq 0 ] && echo "OK: every fault named, the earlier PDF kept"
exit $failed
