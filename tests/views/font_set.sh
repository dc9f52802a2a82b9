#!/usr/bin/env bash
# Runs a test command with only the fonts of the given folders, as a desktop with those font
# packages has them (the system's font configuration applies, its font folders do not).
#   font_set.sh OUT "FOLDER..." EXPECT -- COMMAND...
# EXPECT: the family the set gives for "Courier New" (proof that the set is the one meant).
# Exits 77 (skipped) where a folder is missing: tools/deps.sh installs the font packages.
set -uo pipefail
out=${1:?output folder}
folders=${2:?font folders}
expect=${3:?family expected for Courier New}
shift 3
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "usage: font_set.sh OUT \"FOLDER...\" EXPECT -- COMMAND..." >&2; exit 2; }

rm -rf "$out"
mkdir -p "$out/cache" || exit 1
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  for folder in $folders; do
    if [ ! -d "$folder" ]; then
      echo "SKIPPED: no font folder $folder (tools/deps.sh installs the font packages)"
      exit 77
    fi
    echo "  <dir>$folder</dir>"
  done
  echo "  <cachedir>$out/cache</cachedir>"
  echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
  echo '</fontconfig>'
} >"$out/fonts.conf" || exit 1
export FONTCONFIG_FILE=$out/fonts.conf
if command -v fc-match >/dev/null; then
  got=$(fc-match -f '%{family[0]}' 'Courier New')
  if [ "$got" != "$expect" ]; then
    echo "FAILED: the font set gives \"$got\" for Courier New, not \"$expect\"" >&2
    exit 1
  fi
  echo "font set: $folders (Courier New would be $got)"
fi
"$@"
