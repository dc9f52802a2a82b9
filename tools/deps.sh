#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
#   tools/deps.sh --check   installs nothing: exits 1, naming what is missing, when anything is.
set -euo pipefail
check_only=false
[ "${1:-}" = --check ] && check_only=true
PACKAGES=(cmake g++ make qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-svg-dev libgl-dev
          nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
          fonts-noto-cjk libudev-dev ccache locales imagemagick xdotool libx11-dev
          desktop-file-utils dpkg-dev clang-16 libclang-rt-16-dev lld-16 llvm-16 qt6-translations-l10n
          poppler-utils appstream devscripts fonts-droid-fallback fonts-noto-mono python3
          openbox ninja-build x11-utils)
# clang-16: the fuzz targets and the AddressSanitizer build; lld-16 links that build's test
# binaries; llvm-16: llvm-symbolizer-16, which names the functions and lines of its reports (and
# of the leak suppressions' stacks); qt6-translations-l10n: Qt's own catalogues, which the program loads
# from the system; fonts-droid-fallback and fonts-noto-mono: the fonts the package brings to a clean
# system, under which the look tests run once more; python3: the install test reads the compile
# database; openbox: the cases that run again under a window manager (frames, placement, pointer
# grabs); ninja-build: the generator the README and CI build with (a Make build gives other build
# ids); x11-utils: xprop, with which the install test reads the installed program's window class;
# poppler-utils: the manual test reads the PDFs back. appstream and devscripts: the install test
# validates the metainfo (appstreamcli) and checks the binaries' hardening (hardening-check, which
# no smaller package has; about 45 Perl packages with it).
# imagemagick, xdotool and libx11-dev: the out-of-process run of the program takes screenshots,
# clicks and closes its window. desktop-file-utils and dpkg-dev: the install test validates the
# desktop entry and builds the Debian package (dpkg-shlibdeps).
# One query for all of them: a start with everything installed stays fast.
declare -A installed=()
while read -r name state; do
  [ "$state" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
# The decimal-comma tests need a German locale besides the packages.
LOCALE=de_DE.UTF-8
has_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
[ ${#missing[@]} -eq 0 ] && has_locale && exit 0
if $check_only; then
  has_locale || missing+=("locale $LOCALE")
  echo "Missing: ${missing[*]}" >&2
  exit 1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "Missing packages or locale and no sudo: ${missing[*]} $LOCALE" >&2; exit 1; }
  SUDO=sudo
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! has_locale; then
  echo "Generating locale $LOCALE"
  if grep -q "^# *$LOCALE UTF-8" /etc/locale.gen; then
    $SUDO sed -i "s/^# *$LOCALE UTF-8/$LOCALE UTF-8/" /etc/locale.gen
  elif ! grep -q "^$LOCALE UTF-8" /etc/locale.gen; then
    echo "$LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
