#!/usr/bin/env bash
# Checks one built manual: its text, as pdftotext reads it, holds every heading of its Markdown
# source and the contents title of its language, and none of the other languages' headings; it
# runs to at least MIN_PAGES numbered pages, and every font it uses is embedded.
#   check_manual_pdf.sh <manual.pdf> <manual.md> <contents title> <min pages> <other manual.md>...
set -uo pipefail
pdf=$1 md=$2 contents=$3 min_pages=$4
shift 4
for tool in pdftotext pdfinfo pdffonts; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is missing (poppler-utils, see tools/deps.sh)"; exit 1; }
done
[ -s "$pdf" ] || { echo "FAIL: $pdf is missing or empty"; exit 1; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# One line of text per page's worth, blanks squeezed, so a heading broken over two lines still matches.
text=$(pdftotext -enc UTF-8 "$pdf" - | tr -s ' \n\f' '  ')
headings() { sed -n 's/^##\{1,2\} \(.*\)$/\1/p; s/^# \(.*\)$/\1/p' "$1" | sed 's/\\\*/*/g; s/\*\*//g; s/`//g'; }

while IFS= read -r heading; do
  [[ "$text" == *"$heading"* ]] || fail "heading \"$heading\" is not in the text of $pdf"
done < <(headings "$md")
[[ "$text" == *"$contents"* ]] || fail "the contents title \"$contents\" is not in $pdf"
for other in "$@"; do
  while IFS= read -r heading; do
    # Headings that are the same in both languages (names) say nothing.
    grep -qxF -- "$heading" <(headings "$md") && continue
    [[ "$text" == *"$heading"* ]] && fail "$pdf holds \"$heading\" of $(basename "$other")"
  done < <(headings "$other" | sed -n '2,$p')
done

# Copied or searched text must read the characters written, not radicals or other forms that the
# font draws with the same glyph.
pdftotext -enc UTF-8 "$pdf" - | perl -CS -ne 'exit 1 if /[\x{2E80}-\x{2FDF}]/' \
  || fail "$pdf reads radicals (U+2E80 to U+2FDF) where its text has ideographs"

# Digits, signs and words beside them read back whole (the faces' substitutes for digits and
# ligatures in Latin text map to no character): each of these that the source has, the text has.
for whole in "UTF-8" "ȳ" "CIE1931 (2°)" "CIE1964 (10°)" "CIE170-2 (10°)" "/dev/ttyACM0" "file" "简体中文"; do
  grep -qF -- "$whole" "$md" || continue
  [[ "$text" == *"$whole"* ]] || fail "\"$whole\" of $(basename "$md") does not read back whole from $pdf"
done

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge "$min_pages" ] || fail "$pdf has ${pages:-0} pages, fewer than $min_pages"
[[ "$text" == *"1 / $pages"* && "$text" == *"$pages / $pages"* ]] || fail "$pdf has no page numbers \"n / $pages\""

# pdffonts: two heading lines, then one line a font; column "emb" is the one before last three.
unembedded=$(pdffonts "$pdf" | awk 'NR > 2 && $(NF-4) != "yes" { print $1 }')
[ -z "$unembedded" ] || fail "$pdf does not embed: $unembedded"
[ "$(pdffonts "$pdf" | awk 'NR > 2' | wc -l)" -ge 1 ] || fail "$pdf lists no fonts"
# Only the faces the manual tool loads itself, the CJK collections and the program's SE_FONT_E, never
# one of the build machine's fallback fonts.
foreign=$(pdffonts "$pdf" | awk 'NR > 2 { print $1 }' | sed 's/^[A-Z]\{6\}+//' | grep -vE '^(NotoSans(Mono)?CJK[a-z]+-(Regular|Bold)|SE_FONT_E)$')
[ -z "$foreign" ] || fail "$pdf embeds faces the manual tool does not load: $foreign"

[ $failed -eq 0 ] && echo "OK: $pdf, $pages pages"
exit $failed
