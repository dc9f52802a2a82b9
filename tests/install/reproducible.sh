#!/usr/bin/env bash
# What the build makes, made again in a second folder from copies of its inputs with other file
# times, must be the same bytes: the resources compiled into the program and the manuals.
#
#   reproducible.sh BUILD OUT RCC "RCC_OPTIONS" "COLLECTIONS" SOURCE_DATE_EPOCH [MANUALPDF FONTDIR SOURCE FALLBACK]
#
# Each resource collection named (BUILD/.rcc/NAME.qrc) is compiled again by RCC with RCC_OPTIONS from the
# copies (the generated sources' comments, which name the input files, left out of the
# comparison), and, with MANUALPDF, every manual of BUILD/bin/manual/ made again from SOURCE's
# Markdown with SOURCE_DATE_EPOCH and the fallback face FALLBACK, as the build makes it.
set -uo pipefail
build=$(cd "${1:?build}" && pwd)
out=${2:?output folder}
rcc=${3:?rcc}
read -ra rcc_options <<<"${4:-}"
read -ra names <<<"${5:?resource collections}"
epoch=${6:?SOURCE_DATE_EPOCH}
manualpdf=${7:-}
fonts=${8:-}
source=${9:-}
fallback=${10:-}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
rm -rf "$out"
mkdir -p "$out/copy" || fail "cannot make $out"

# Without the comment lines, which name the files rcc read.
code() { grep -v '^ *//' "$1"; }
collections=0
for name in "${names[@]}"; do
  qrc=$build/.rcc/$name.qrc
  [ -f "$qrc" ] || fail "no resource collection $qrc"
  generated=$build/.rcc/qrc_$name.cpp
  [ -f "$generated" ] || fail "no $generated beside $qrc"
  # The inputs copied, dated long ago: a time that is compiled in shows.
  while read -r file; do
    mkdir -p "$out/copy$(dirname "$file")" && cp "$file" "$out/copy$file" && touch -d @86400 "$out/copy$file" \
      || fail "cannot copy $file"
  done < <(sed -n 's|.*<file[^>]*>\(/[^<]*\)</file>.*|\1|p' "$qrc")
  sed "s|\(<file[^>]*>\)/|\1$out/copy/|" "$qrc" >"$out/$name.qrc"
  (cd "$out" && "$rcc" "${rcc_options[@]}" --name "$name" --output "$out/qrc_$name.cpp" "$out/$name.qrc") \
    || fail "rcc could not compile $name again"
  cmp -s <(code "$generated") <(code "$out/qrc_$name.cpp") \
    || fail "the resources $name compiled again from copies with other times differ from the build's ($out/qrc_$name.cpp)"
  collections=$((collections + 1))
done
[ "$collections" -gt 0 ] || fail "no resource collections in $build/.rcc"
echo "$collections resource collections compiled again: the same"

if [ -n "$manualpdf" ]; then
  made=0
  for pair in en:eng ja:jpn zh:chi; do
    tag=${pair%%:*} code=${pair##*:}
    pdf=$build/bin/manual/lumivo_v10_instruction_$code.pdf
    [ -f "$pdf" ] || fail "no manual $pdf"
    again=$out/manual/$(basename "$pdf")
    env SOURCE_DATE_EPOCH="$epoch" "$manualpdf" --lang "$code" --fonts "$fonts" \
      --fallback "$fallback" "$source/docs/manual/manual_$tag.md" "$again" \
      || fail "the $code manual could not be made again"
    cmp "$pdf" "$again" || fail "the $code manual made again differs from the build's ($again)"
    made=$((made + 1))
  done
  echo "$made manuals made again: the same"
fi
rm -rf "$out"
echo "passed"
