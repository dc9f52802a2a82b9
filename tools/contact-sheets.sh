#!/usr/bin/env bash
# Contact sheets of every window and dialog the tests grabbed under <build>/screenshots/, by
# language: <build>/contact-sheets/contact_{en,ja,zh}_NN.png, 48 a sheet, each picture labelled with
# its path. A picture belongs to the language named in its path (en, ja or zh as a word of the file
# or folder name: "ja_main_window.png", "settings/zh/…"); one that names none is English, the
# program's first language.
#   tools/contact-sheets.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=$build/screenshots
out=$build/contact-sheets
command -v montage >/dev/null || { echo "contact-sheets: montage is missing (imagemagick, see tools/deps.sh)" >&2; exit 1; }
[ -d "$shots" ] || { echo "contact-sheets: $shots is missing: run the tests first" >&2; exit 1; }
font=$(fc-match -f '%{file}' 'Noto Sans CJK JP' 2>/dev/null || true)
mkdir -p "$out"
declare -A lists=([en]="" [ja]="" [zh]="")
while IFS= read -r -d '' file; do
  relative=${file#"$shots"/}
  language=en
  for tag in ja zh en; do
    if [[ "/${relative%.png}/" =~ [/_.-]${tag}[/_.-] ]]; then
      language=$tag
      break
    fi
  done
  lists[$language]+="$file"$'\n'
done < <(find "$shots" -name '*.png' -size +0 -print0 | sort -z)
# Each picture is made small on its own first (the whole set at once is more than ImageMagick's
# default resource limits allow), then the small ones go on sheets of at most 48 each.
thumbs=$(mktemp -d)
trap 'rm -rf "$thumbs"' EXIT
rm -f "$out"/contact_*.png
per_sheet=48
for language in en ja zh; do
  if [ -z "${lists[$language]}" ]; then
    echo "contact-sheets: no $language pictures under $shots" >&2
    continue
  fi
  files=()
  while IFS= read -r file; do
    [ -n "$file" ] && files+=("$file")
  done <<< "${lists[$language]}"
  for ((first = 0; first < ${#files[@]}; first += per_sheet)); do
    args=()
    for file in "${files[@]:first:per_sheet}"; do
      thumb=$thumbs/$(printf '%05d' "${#args[@]}").png
      convert "$file" -thumbnail '420x300>' "$thumb"
      args+=(-label "${file#"$shots"/}" "$thumb")
    done
    sheet=$out/contact_${language}_$(printf '%02d' $((first / per_sheet + 1))).png
    montage ${font:+-font "$font"} -pointsize 11 -background '#202020' -fill '#e0e0e0' \
      "${args[@]}" -tile 6x -geometry '420x300>+6+6' "$sheet.tmp.png"
    mv "$sheet.tmp.png" "$sheet"
    rm -f "$thumbs"/*.png
    echo "contact-sheets: $sheet ($((${#args[@]} / 3)) pictures)"
  done
done
