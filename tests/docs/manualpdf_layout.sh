#!/usr/bin/env bash
# The manual tool keeps every heading on the page of the text that follows it. Each section starts
# a page and puts its heading one line lower than the section before, so that some heading would
# stand at a page's foot with its text on the next page.
#   manualpdf_layout.sh <lumivo_manualpdf> <font folder> <fallback font> <work folder>
set -uo pipefail
tool=$1 fonts=$2 fallback=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
first=20 last=45 # lines above the heading; a page holds about 33
{
  printf '# Title\n'
  for n in $(seq $first $last); do
    printf '\n## Section %s\n\n' "$n"
    for l in $(seq 1 "$n"); do printf 'Line %s\\\n' "$l"; done
    printf 'Last line.\n\n### Heading %s\n\nText of heading %s.\n' "$n" "$n"
  done
} > "$work/sections.md"
"$tool" --lang eng --fonts "$fonts" --fallback "$fallback" "$work/sections.md" "$work/sections.pdf" 2>/dev/null || fail "the manual was refused"
# Page by page (pdftotext ends each with a form feed); the contents pages come first and list the
# headings too, so a heading counts on the last page that names it.
pdftotext -enc UTF-8 "$work/sections.pdf" - | awk -v first=$first -v last=$last '
  BEGIN { page = 1 }
  /\f/ { page++ }
  { sub(/\f/, "") }
  /^Heading [0-9]+$/ { heading[$2] = page }
  /^Text of heading [0-9]+\.$/ { k = $4; sub(/\./, "", k); text[k] = page }
  END {
    for (i = first; i <= last; i++)
      if (!(i in heading) || heading[i] != text[i])
        printf "FAIL: heading %d is on page %s, its text on page %s\n", i, heading[i], text[i]
  }' > "$work/faults.txt"
[ -s "$work/faults.txt" ] && { cat "$work/faults.txt"; failed=1; }
[ $failed -eq 0 ] && echo "OK: each of $((last - first + 1)) headings on the page of its text"
exit $failed
