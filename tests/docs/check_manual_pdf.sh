#!/usr/bin/env bash
# Checks one built manual: its text, as pdftotext reads it, holds every heading of its Markdown
# source and the contents title of its language, and none of the other languages' headings; it
# names the program's texts of the table as the program shows them in its language (the column of
# texts.tsv); it runs to at least MIN_PAGES numbered pages, and every font it uses is embedded.
#   check_manual_pdf.sh <manual.pdf> <manual.md> <contents title> <min pages> <texts.tsv> <column>
#                       <table of texts> <other manual.md>...
set -uo pipefail
pdf=$1 md=$2 contents=$3 min_pages=$4 texts=$5 column=$6 table=$7
shift 7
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

# The table's texts, blanks and line breaks left out on both sides: a message wrapped in the PDF
# still reads as the message. A key's text is taken from its column ("=" is the English text) and
# decoded as texts.tsv writes it; a text of several lines counts by its first line.
bare=$(pdftotext -enc UTF-8 "$pdf" - | perl -CS -pe 's/\s+//g')
while IFS=$'\t' read -r name needle shown; do
  if [ -z "$needle" ]; then
    fail "\"$name\" of $(basename "$table") has no text in column $column of $(basename "$texts")"
  elif [[ "$bare" != *"$needle"* ]]; then
    fail "$name \"$shown\" is not in the text of $pdf"
  fi
done < <(perl -CSD -e '
  my ($texts, $column, $table) = @ARGV;
  open(my $t, "<:encoding(UTF-8)", $texts) or die "cannot read $texts\n";
  my (%text, $at);
  while (<$t>) {
    chomp;
    next if /^#/ || /^\s*$/;
    my @f = split /\t/;
    if ($f[0] eq "key") { ($at) = grep { $f[$_] eq $column } 0 .. $#f; die "no column $column\n" unless $at; next; }
    my $v = $f[$at] eq "=" ? $f[1] : $f[$at];
    $v =~ s/\\(u([0-9A-Fa-f]{4})|[nts\\])/$2 ? chr(hex $2) : {n => "\n", t => "\t", s => " ", "\\" => "\\"}->{$1}/ge;
    ($v) = split /\n/, $v;
    $text{$f[0]} = $v;
  }
  open(my $r, "<:encoding(UTF-8)", $table) or die "cannot read $table\n";
  while (<$r>) {
    chomp;
    next if /^#/ || /^\s*$/;
    my $shown = /^"(.*)"$/ ? $1 : $text{$_} // "";
    (my $v = $shown) =~ s/\s+//g;
    print "$_\t$v\t$shown\n";
  }' "$texts" "$column" "$table" || printf 'the table\t\t\n')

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
