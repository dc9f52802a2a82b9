#!/usr/bin/env bash
# One contact sheet a language of every window and dialog the tests grabbed under
# <build>/screenshots/: <build>/contact-sheets/contact_{en,ja,zh}.png, each picture labelled with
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
for language in en ja zh; do
  sheet=$out/contact_$language.png
  if [ -z "${lists[$language]}" ]; then
    echo "contact-sheets: no $language pictures under $shots" >&2
    continue
  fi
  args=()
  while IFS= read -r file; do
    [ -n "$file" ] && args+=(-label "${file#"$shots"/}" "$file")
  done <<< "${lists[$language]}"
  montage ${font:+-font "$font"} -pointsize 11 -background '#202020' -fill '#e0e0e0' \
    "${args[@]}" -tile 6x -geometry '420x300>+6+6' "$sheet.tmp.png"
  mv "$sheet.tmp.png" "$sheet"
  echo "contact-sheets: $sheet ($(grep -c . <<< "${lists[$language]}") pictures)"
done
