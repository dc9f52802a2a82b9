#!/usr/bin/env bash
# The manual check on small manuals: the program's texts named as the program shows them pass, in
# any language's column and however the PDF wraps them; a text changed, a text of another language
# and a key that texts.tsv does not hold are each named.
#   manual_check_faults.sh <lumivo_manualpdf> <font folder> <fallback font> <check_manual_pdf.sh> <texts.tsv> <work folder>
set -uo pipefail
tool=$1 fonts=$2 fallback=$3 check=$4 texts=$5 work=$6
rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
printf 'MESSAGE_MSG_ERR_NO_RESPONSE_FROM_INSTRUMENT\nMESSAGE_BOX_LBL_OK\n"WaveLength,TargetSpectrum"\n' > "$work/table.txt"
printf 'NO_SUCH_KEY\n' > "$work/unknown.txt"
filler="Words enough to make the message wrap at the end of the line in the PDF, somewhere or other:"
manual() { # <file> <title> <message> <button>; ten sections, each a page of its own
  {
    printf '# %s\n\n## One\n\n%s "%s", with **%s** only.\n\n    WaveLength,TargetSpectrum\n' \
      "$2" "$filler $filler" "$3" "$4"
    for n in 2 3 4 5 6 7 8 9 10; do printf '\n## Section %s\n\nText.\n' $n; done
  } > "$work/$1.md"
}
manual en "Manual" "No response from instrument" "OK"
manual changed "Manual" "No answer from instrument" "OK"
manual ja "マニュアル" "測定器から応答がありません" "OK"
for m in en changed ja; do
  lang=eng; [ $m = ja ] && lang=jpn
  "$tool" --lang $lang --fonts "$fonts" --fallback "$fallback" "$work/$m.md" "$work/$m.pdf" 2>/dev/null || fail "the $m manual was refused"
done

expect() { # <name> <expected: OK or the text of a failure> <check arguments...>
  local name=$1 expected=$2
  shift 2
  local out
  out=$(bash "$check" "$@" 2>&1)
  local rc=$?
  if [ "$expected" = OK ]; then
    [ $rc -eq 0 ] || fail "$name: refused: $out"
  else
    [ $rc -ne 0 ] || fail "$name: passed"
    [[ "$out" == *"$expected"* ]] || fail "$name: \"$out\" does not say \"$expected\""
  fi
}
expect "the English texts" OK "$work/en.pdf" "$work/en.md" Contents 1 "$texts" en_US "$work/table.txt"
expect "the Japanese texts" OK "$work/ja.pdf" "$work/ja.md" 目次 1 "$texts" ja_JP "$work/table.txt"
expect "a changed text" 'MESSAGE_MSG_ERR_NO_RESPONSE_FROM_INSTRUMENT "No response from instrument" is not in' \
  "$work/changed.pdf" "$work/changed.md" Contents 1 "$texts" en_US "$work/table.txt"
expect "another language's text" 'MESSAGE_MSG_ERR_NO_RESPONSE_FROM_INSTRUMENT "仪器无响应" is not in' \
  "$work/ja.pdf" "$work/ja.md" 目次 1 "$texts" zh_CN "$work/table.txt"
expect "an unknown key" '"NO_SUCH_KEY" of unknown.txt has no text in column ja_JP' \
  "$work/ja.pdf" "$work/ja.md" 目次 1 "$texts" ja_JP "$work/unknown.txt"
[ $failed -eq 0 ] && echo "OK: the texts named as shown pass, every other one is named"
exit $failed
