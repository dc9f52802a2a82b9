#!/usr/bin/env bash
# The installed program as a user's machine holds it.
#
#   install_check.sh tree BUILD STAGE PREFIX BINDIR LIBDIR MANUALDIR DATADIR UDEVDIR DOCDIR MANDIR VERSION HARDENED
#       cmake --install into STAGE (DESTDIR) under umask 002, the tree checked file by file (modes
#       too), then the Simulator component added and the staged program started against the staged
#       vqsim, for a VQ-7700 as the desktop entry starts it and for a VQ-5500 as "lumivo", from a
#       folder of its own and with no environment of its own beyond VQX_SYSROOT: its debug log must
#       show it connected; its working folder is checked and, on an X display (tools/with-xvfb.sh),
#       its windows' class, else it runs offscreen.
#   install_check.sh deb BUILD OUT VERSION LIBDIR HARDENED
#       cpack -G DEB into OUT under umask 022 and again under 002 (the same bytes), the package's
#       fields, files and modes checked with dpkg-deb, and (HARDENED ON) every binary of it with
#       hardening-check.
#
# The folders are the install's, relative to the prefix. Exits 77 (skipped) where a tool is missing.
set -uo pipefail

mode=${1:?mode}
build=$(cd "${2:?build dir}" && pwd)
out=${3:?output folder}
app_id=io.lumivo.Lumivo
plugins=(libVQ7700Plugin.so libVQ5500Plugin.so)
libraries=(libLumivoCore.so libChromalyx.so libvrlink440.so)
manuals=(lumivo_v10_instruction_eng.pdf lumivo_v10_instruction_jpn.pdf lumivo_v10_instruction_chi.pdf)

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
need() {
  local tool
  for tool; do command -v "$tool" >/dev/null || skip "$tool is not installed (tools/deps.sh installs it)"; done
}
expect_file() { [ -f "$1" ] || fail "missing: ${1#"$stage"}"; }

# poll SECONDS WHAT COMMAND...
source "$(dirname "${BASH_SOURCE[0]}")/../support/poll.sh"
alive() { [ -z "$program_pid" ] || kill -0 "$program_pid" 2>/dev/null; }

program_pid=""
sim_pid=""
cleanup() {
  # Only what this script started, by its id.
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# PNG width and height from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

# Every run path of an ELF file; none may lead out of the installed prefix, and none may be empty
# (an empty entry is the working folder).
check_run_paths() {
  local file=$1 paths entry resolved
  paths=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
  [[ $paths == *: || $paths == :* || $paths == *::* ]] && fail "${file#"$stage"} has an empty run path entry: [$paths]"
  IFS=: read -ra entries <<<"$paths"
  for entry in "${entries[@]}"; do
    case $entry in
      '$ORIGIN' | '$ORIGIN/'*) ;;
      *) fail "${file#"$stage"} has the run path $entry (only \$ORIGIN-relative ones are installed)" ;;
    esac
    resolved=$(realpath -m "$(dirname "$file")/${entry#'$ORIGIN'}")
    case $resolved/ in
      "$stage$prefix"/*) ;;
      *) fail "${file#"$stage"} has the run path $entry, which leads out of the prefix to ${resolved#"$stage"}" ;;
    esac
  done
  # Every library it needs is found from its own folder or the system's.
  local missing
  missing=$(env -u LD_LIBRARY_PATH ldd "$file" 2>&1 | grep 'not found')
  [ -z "$missing" ] || fail "${file#"$stage"} needs libraries that are not found: $missing"
}

# The installed programs' and libraries' targets.
product_targets=(Lumivo LumivoCore Chromalyx vrlink440 VQ7700Plugin VQ5500Plugin vqsim)

# Linked with -z relro -z now.
check_linked_hardened() {
  readelf -lW "$1" | grep -q '^ *GNU_RELRO ' || fail "${1#"$stage"} has no read-only relocation segment (-z relro)"
  readelf -dW "$1" | grep -qE '\((FLAGS|FLAGS_1)\).*\<(BIND_NOW|NOW)\>' || fail "${1#"$stage"} is not bound at load (-z now)"
}

# The modes an install or a package gives whatever the umask it was made under: folders 0755, the
# programs 0755, every other file 0644 (the shared libraries too, as Debian has them). Reads
# "MODE PATH" lines.
check_modes() {
  local what=$1 mode path faults=""
  while read -r mode path; do
    case $mode in
      d*) [ "$mode" = drwxr-xr-x ] || faults+="  $mode $path (a folder: drwxr-xr-x)"$'\n' ;;
      l*) ;;
      -*)
        if [ "$mode" = -rwxr-xr-x ]; then
          [ -n "${program_paths[$path]:-}" ] || faults+="  $mode $path (not a program: -rw-r--r--)"$'\n'
        elif [ "$mode" = -rw-r--r-- ]; then
          [ -z "${program_paths[$path]:-}" ] || faults+="  $mode $path (a program: -rwxr-xr-x)"$'\n'
        else
          faults+="  $mode $path"$'\n'
        fi
        ;;
      *) faults+="  $mode $path (neither a file, a folder nor a link)"$'\n' ;;
    esac
  done
  [ -z "$faults" ] || fail "$what has other modes than 0755 folders and programs, 0644 files:"$'\n'"$faults"
}
# program_paths[PATH]=1 for every ELF file under ROOT that is not a shared library (PATH relative to
# ROOT, with a leading /).
declare -A program_paths=()
find_program_paths() {
  local root=$1 file
  program_paths=()
  while IFS= read -r -d '' file; do
    [[ $file == *.so || $file == *.so.* ]] && continue
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && program_paths[${file#"$root"}]=1
  done < <(find "$root" -type f -print0)
}

# The window class of every window the program shows, as X11 gives it: "instance" "class".
window_classes() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p'
  done
}

# run_model MODEL LAUNCH: the staged program against a staged simulated instrument of that model,
# started as the desktop entry's Exec line names it (LAUNCH "desktop") or as "lumivo" ("link"),
# through PATH, from a folder of its own.
run_model() {
  local model=$1 launch=$2 run="$out/run-${1}" sim_root per_user log command
  sim_root=$run/root
  per_user=$run/data/VARENTO/Lumivo
  rm -rf "$run"
  # The per-user folder as on a first start; its "debug" folder turns on the program's log.
  mkdir -p "$per_user/debug" "$run/config" "$run/cache" "$run/home" "$run/xdg-run" "$run/tmp" || fail "cannot make $run"
  chmod 700 "$run/xdg-run"
  "$bin/vqsim" --model "$model" --root "$sim_root" >"$run/vqsim.log" 2>&1 &
  sim_pid=$!
  poll 30 "device tree of the simulated $model" test -e "$sim_root/dev"

  # The udev rule names the product id the instrument reports over USB.
  local product
  product=$(cat "$sim_root"/sys/bus/usb/devices/*/idProduct 2>/dev/null | head -n 1)
  [ -n "$product" ] || fail "the simulated $model reports no USB product id"
  for subsystem in usb tty; do
    grep -E "^SUBSYSTEM==\"$subsystem\".*ATTRS?\{idVendor\}==\"5e7a\".*ATTRS?\{idProduct\}==\"$product\".*TAG\+=\"uaccess\"" \
      "$rules" >/dev/null || fail "the udev rule does not give the $subsystem device of product $product (the $model) to the seat's user"
  done

  case $launch in
    desktop) command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop") ;;
    link) command=lumivo ;;
  esac
  [ -n "$command" ] || fail "no program to start for $launch"
  # Nothing of the build tree or of this shell: a home of its own, the X display or an offscreen
  # one, the device tree. No LD_LIBRARY_PATH, no plug-in path.
  local display=(QT_QPA_PLATFORM=offscreen)
  $on_x11 && display=(QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}")
  (cd "$run/home" && exec env -i PATH="$bin:/usr/bin:/bin" HOME="$run/home" LANG=C.UTF-8 TMPDIR="$run/tmp" "${display[@]}" \
    XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" XDG_CACHE_HOME="$run/cache" XDG_RUNTIME_DIR="$run/xdg-run" \
    VQX_SYSROOT="$sim_root" "$command") >"$run/lumivo.out" 2>&1 &
  program_pid=$!
  log_file() { ls "$per_user"/debug/debug_*.log 2>/dev/null | head -n 1; }
  connected() { log=$(log_file) && [ -n "$log" ] && grep -qF "OfficializeConnectionToTargetDevice: Device Connected" "$log"; }
  if ! (poll 120 "connection to the simulated $model" connected); then
    echo "--- program output" >&2; cat "$run/lumivo.out" >&2
    [ -n "$(log_file)" ] && { echo "--- debug log (last lines)" >&2; tail -n 30 "$(log_file)" >&2; }
    fail "the installed program did not connect to the simulated $model (kept: $run)"
  fi
  echo "the installed program, started as $command, connected to the simulated $model"
  # With the plug-ins of the private folder.
  local plugin
  for plugin in "${plugins[@]}"; do
    grep -qF "$private/$plugin" "/proc/$program_pid/maps" || fail "the program did not load $private/$plugin"
  done
  # Its working folder: the program's own, which it makes its working folder at start (a start
  # from another folder shows that it does).
  local cwd
  cwd=$(readlink "/proc/$program_pid/cwd")
  [ "$cwd" = "$(realpath "$bin")" ] || fail "started from ${run#"$out"}/home, the program works in ${cwd#"$stage"}, not in its folder ${bin#"$stage"}"
  # Every window's class is the desktop entry's StartupWMClass, whatever name started the program;
  # the instance is that name.
  if $on_x11; then
    local classes expected
    expected="\"$command\", \"$(sed -n 's/^StartupWMClass=//p' "$desktop")\""
    has_windows() { classes=$(window_classes "$program_pid") && [ -n "$classes" ]; }
    poll 60 "the program's windows on $DISPLAY" has_windows
    [ -z "$(grep -vxF -- "$expected" <<<"$classes")" ] \
      || fail "started as $command, the program's windows have the classes $(tr '\n' ' ' <<<"$classes")(not $expected)"
    echo "started as $command, its windows' class: $expected"
  fi
  kill -TERM "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=""
  # Said once, though the program library, both plug-ins and the USB driver each read the variable.
  local said
  said=$(grep -c "^VQX_SYSROOT=$sim_root is in effect\$" "$run/lumivo.out")
  [ "$said" = 1 ] || { cat "$run/lumivo.out" >&2; fail "the program said $said times that VQX_SYSROOT is in effect"; }
  kill -TERM "$sim_pid" && wait "$sim_pid"
  sim_pid=""
  rm -rf "$run"
}

case $mode in
tree)
  prefix=${4:?prefix} bindir=${5:?} libdir=${6:?} manualdir=${7:?} datadir=${8:?} udevdir=${9:?} docdir=${10:?} mandir=${11:?}
  version=${12:?version} hardened=${13:?hardened}
  need cmake readelf ldd desktop-file-validate od appstreamcli python3
  stage=$out/stage
  rm -rf "$out"
  mkdir -p "$out" || fail "cannot make $out"
  # Prefix-relative folders; an absolute one stands as it is.
  under() { case $1 in /*) echo "$stage$1" ;; *) echo "$stage$prefix/$1" ;; esac; }
  bin=$(under "$bindir")
  private=$(under "$libdir")
  # Under a group-writable umask, as a lab's shared account may have it: the modes are the install's.
  (umask 002 && DESTDIR=$stage cmake --install "$build") >"$out/install.log" 2>&1 || { cat "$out/install.log" >&2; fail "cmake --install failed"; }
  find_program_paths "$stage"
  check_modes "the install under umask 002" < <(find "$stage" -mindepth 1 -printf '%M /%P\n')

  # The program and what it loads; no simulator and no test program by default.
  [ -x "$bin/Lumivo" ] || fail "no program ${bin#"$stage"}/Lumivo"
  for name in "${libraries[@]}" "${plugins[@]}"; do expect_file "$private/$name"; done
  extra=$(ls "$bin" | grep -vx -e Lumivo -e lumivo)
  [ -z "$extra" ] || fail "more than the program in ${bin#"$stage"}: $extra"
  for file in "$bin/Lumivo" "$private"/*.so; do check_run_paths "$file"; done
  # Every C and C++ unit of every binary compiled with the hardening options: the compile lines
  # themselves, from the build's compile database (the fortification define included, which the
  # compiler's notes below leave out), and the notes in the debugging information, which the
  # unstripped install keeps. Linked with a read-only relocation table bound at load.
  if [ "$hardened" = ON ]; then
    python3 "$(dirname "${BASH_SOURCE[0]}")/compile_lines.py" "$build" "${product_targets[@]}" || fail "product units compiled without the hardening"
    for file in "$bin/Lumivo" "$private"/*.so; do
      check_linked_hardened "$file"
      producers=$(readelf --debug-dump=info --dwarf-depth=1 "$file" 2>/dev/null | grep 'DW_AT_producer.*GNU C')
      [ -n "$producers" ] || fail "${file#"$stage"} has no compiler notes to check"
      for option in -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
        unhardened=$(grep -vc -- "$option" <<<"$producers")
        [ "$unhardened" = 0 ] || fail "${file#"$stage"}: $unhardened units compiled without $option"
      done
      [ "$(grep -c -- '-O[^0]' <<<"$producers")" = "$(wc -l <<<"$producers")" ] || fail "${file#"$stage"} has unoptimised units"
    done
  fi
  [ -z "$(find "$stage" -name '*_tests' -o -name 'lumivo_bench' -o -name 'lib*Fixture*')" ] || fail "test programs were installed"

  # The manuals, where the program looks for them when installed, once the build makes them.
  if [ -d "$build/bin/manual" ]; then
    for name in "${manuals[@]}"; do expect_file "$(under "$manualdir")/$name"; done
  else
    echo "no manuals in the build tree ($build/bin/manual): not checked"
  fi

  # The desktop entry, valid, naming the installed program and icon, in three languages.
  desktop=$(under "$datadir")/applications/$app_id.desktop
  expect_file "$desktop"
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects ${desktop#"$stage"}"
  # StartupWMClass: the class of the program's X11 window (Qt's is the program's name), so that a
  # desktop shows the running window with the entry's icon and can pin it.
  for key in Name Comment 'Comment\[ja\]' 'Comment\[zh_CN\]' "Icon=$app_id" 'Exec=Lumivo' 'Categories=.*Science;' \
      'Categories=.*Engineering;' 'StartupWMClass=Lumivo$'; do
    grep -q "^$key" "$desktop" || fail "the desktop entry lacks $key"
  done
  # The program names itself to the desktop by the entry's id (the Wayland app id).
  utf16_id=$(sed 's/[.]/\\./g; s/\(\\\.\|.\)/\1\\x00/g' <<<"$app_id")
  LC_ALL=C grep -qaP "$utf16_id" "$private/libLumivoCore.so" || fail "the program does not carry its desktop entry's id $app_id"

  # The AppStream metainfo: valid, launching the entry, with this version and the instruments' USB ids.
  metainfo=$(under "$datadir")/metainfo/$app_id.metainfo.xml
  expect_file "$metainfo"
  appstreamcli validate --no-net --pedantic "$metainfo" >"$out/appstream.log" 2>&1 \
    || { cat "$out/appstream.log" >&2; fail "appstreamcli rejects ${metainfo#"$stage"}"; }
  for needle in "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "<release version=\"$version\"" \
      '<modalias>usb:v5E7Ap4A10d*</modalias>' '<modalias>usb:v5E7Ap4A17d*</modalias>' '<content_rating' '<screenshot type="default">'; do
    grep -qF -- "$needle" "$metainfo" || fail "the metainfo lacks $needle"
  done

  # One version: the program's, the manual page's and the changelog's.
  said=$("$bin/Lumivo" --version 2>&1) || fail "Lumivo --version failed: $said"
  [ "$said" = "Lumivo $version" ] || fail "Lumivo --version says \"$said\", the build's version is $version"
  zcat "$(under "$mandir")/man1/Lumivo.1.gz" | grep -q "^\.TH LUMIVO 1 .*\"Lumivo $version\"" || fail "the manual page is not of version $version"
  zcat "$(under "$docdir")/changelog.gz" | head -n 1 | grep -qF "lumivo ($version)" || fail "the changelog's entry is not of version $version"
  # The release's date, the newest changelog entry's, on the manual page and in the metainfo;
  # every entry of the changelog a release of the metainfo, newest first.
  changelog_dates=$(zcat "$(under "$docdir")/changelog.gz" | sed -n 's/^ -- .*>  //p' | while read -r when; do date -u -d "$when" +%F; done)
  changelog_versions=$(zcat "$(under "$docdir")/changelog.gz" | sed -n 's/^lumivo (\([^)]*\)).*/\1/p')
  release_date=$(head -n 1 <<<"$changelog_dates")
  [ -n "$release_date" ] || fail "the changelog has no dated entry"
  zcat "$(under "$mandir")/man1/Lumivo.1.gz" | grep -q "^\.TH LUMIVO 1 \"$release_date\"" || fail "the manual page is not dated $release_date, the changelog's date"
  releases=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
  [ "$releases" = "$(paste -d ' ' <(echo "$changelog_versions") <(echo "$changelog_dates"))" ] \
    || fail "the metainfo's releases ($releases) are not the changelog's entries"
  # The lower-case name starts the program, and its manual page is found by it.
  [ "$(readlink "$bin/lumivo")" = Lumivo ] || fail "no ${bindir}/lumivo beside ${bindir}/Lumivo"
  said=$("$bin/lumivo" --version 2>&1) && [ "$said" = "Lumivo $version" ] || fail "lumivo --version says \"$said\""
  [ "$(readlink "$(under "$mandir")/man1/lumivo.1.gz")" = Lumivo.1.gz ] || fail "no manual page lumivo.1.gz beside Lumivo.1.gz"
  # The package checker's overrides are the package's alone.
  [ ! -e "$(under "$datadir")/lintian" ] || fail "a plain install put the package checker's overrides in ${datadir}/lintian"
  icons=$(under "$datadir")/icons/hicolor
  expect_file "$icons/scalable/apps/$app_id.svg"
  for size in 48 256; do
    png=$icons/${size}x${size}/apps/$app_id.png
    expect_file "$png"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "${png#"$stage"} is $(png_size "$png"), not ${size}x${size}"
  done

  rules=$(under "$udevdir")/70-lumivo.rules
  expect_file "$rules"
  docs=$(under "$docdir")
  for name in README.md copyright changelog.gz; do expect_file "$docs/$name"; done
  expect_file "$(under "$mandir")/man1/Lumivo.1.gz"
  echo "staged tree checked: $stage$prefix"

  # vqsim comes with its component.
  DESTDIR=$stage cmake --install "$build" --component Simulator >>"$out/install.log" 2>&1 \
    || { cat "$out/install.log" >&2; fail "cmake --install --component Simulator failed"; }
  [ -x "$bin/vqsim" ] || fail "the Simulator component did not install vqsim"
  check_run_paths "$bin/vqsim"
  [ "$hardened" = ON ] && check_linked_hardened "$bin/vqsim"

  on_x11=false
  if [ -n "${DISPLAY:-}" ] && command -v xprop >/dev/null && command -v xdotool >/dev/null; then
    on_x11=true
  else
    echo "no X display, or no xprop or xdotool: the program runs offscreen and its window class is not checked"
  fi
  run_model VQ-7700 desktop
  run_model VQ-5500 link
  rm -rf "$out"
  echo "passed"
  ;;
deb)
  version=${4:?version} libdir=${5:?} hardened=${6:?hardened}
  need cpack dpkg-deb dpkg-shlibdeps readelf
  [ "$hardened" = ON ] && need hardening-check
  rm -rf "$out"
  mkdir -p "$out" || fail "cannot make $out"
  (umask 022 && cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$(ls "$out"/lumivo_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "cpack made no lumivo_*.deb in $out"
  echo "package: $(basename "$deb")"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = lumivo ] || fail "package name $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "version $(field Version), the project's is $version"
  [[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "no maintainer address: $(field Maintainer)"
  depends=$(field Depends)
  echo "Depends: $depends"
  # Found from the binaries (dpkg-shlibdeps), and the fonts named by hand.
  # The package names of Depends, alternatives included, without their versions.
  names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
  for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libudev1 libc6 libstdc++6 fonts-noto-cjk; do
    grep -qxF -- "$package" <<<"$names" || fail "Depends lacks $package"
  done
  # apt takes the first alternative where none is installed: the small font that has every
  # Japanese and Chinese character of the interface, not the 91 MB one.
  grep -qE '(^|, )fonts-droid-fallback \| fonts-noto-cjk(,|$)' <<<"$depends" \
    || fail "the fonts' alternatives are not \"fonts-droid-fallback | fonts-noto-cjk\": $depends"
  for package in xdg-utils qt6-wayland qt6-translations-l10n; do
    grep -qE "(^|, )$package(,|$)" <<<"$(field Recommends)" || fail "Recommends lacks $package: $(field Recommends)"
  done
  # The manuals are PDF files: a viewer is suggested.
  grep -qE "(^|, )pdf-viewer(,|$)" <<<"$(field Suggests)" || fail "Suggests lacks pdf-viewer: $(field Suggests)"
  [[ "$(field Homepage)" =~ ^https:// ]] || fail "no Homepage: $(field Homepage)"
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst 2>/dev/null | grep -q 'udevadm control --reload-rules' \
    || fail "the package's postinst does not reload the udev rules"

  listing=$(dpkg-deb -c "$deb")
  contents=$(sed 's/ -> .*//' <<<"$listing" | awk '{ print $NF }' | sed 's|^\./|/|')
  # The lower-case name and its manual page: links to the program's.
  for link in '/usr/bin/lumivo -> Lumivo' '/usr/share/man/man1/lumivo.1.gz -> Lumivo.1.gz'; do
    grep -qF -- ".$link" <<<"$listing" || fail "the package lacks the link $link"
  done
  # Every file and the archives dated SOURCE_DATE_EPOCH (the changelog's date without one), every
  # mode the build's: a second cpack of the same build, under a group-writable umask (002, as a
  # lab's shared build account may have), gives the same bytes.
  (umask 002 && cd "$build" && cpack -G DEB -B "$out/again") >"$out/cpack-again.log" 2>&1 || { cat "$out/cpack-again.log" >&2; fail "the second cpack -G DEB failed"; }
  cmp "$deb" "$out/again/$(basename "$deb")" || fail "packed under umask 022 and again under 002, one build gives different packages"
  echo "a second cpack run, under umask 002: the same bytes"
  for path in /usr/bin/Lumivo "${libraries[@]/#//usr/$libdir/}" "${plugins[@]/#//usr/$libdir/}" \
      /usr/share/applications/$app_id.desktop /usr/share/icons/hicolor/scalable/apps/$app_id.svg \
      /usr/lib/udev/rules.d/70-lumivo.rules /usr/share/doc/lumivo/copyright /usr/share/doc/lumivo/changelog.gz \
      /usr/share/man/man1/Lumivo.1.gz /usr/share/metainfo/$app_id.metainfo.xml /usr/share/lintian/overrides/lumivo; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
  done
  grep -q '/usr/bin/vqsim$' <<<"$contents" && fail "the package holds the simulator"
  grep -q '/usr/local/' <<<"$contents" && fail "the package installs under /usr/local"

  root=$out/root
  dpkg-deb -x "$deb" "$root" || fail "cannot unpack $deb"
  # The modes and owners the package gives its files, as dpkg will install them.
  find_program_paths "$root"
  owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
  [ "$owners" = root/root ] || fail "the package's files are not all root's: $(tr '\n' ' ' <<<"$owners")"
  check_modes "the package" < <(awk '{ print $1, $6 }' <<<"$listing" | sed 's| \.\(/.*[^/]\)/*$| \1|; s| \./$| /|')
  # The maintainer scripts 0755, the other control files 0644.
  control_faults=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | awk '
    $6 == "./" { next }
    { want = ($6 ~ /^\.\/(postinst|postrm|preinst|prerm|config)$/) ? "-rwxr-xr-x" : "-rw-r--r--"
      if ($1 != want || $2 != "root/root") print $1, $2, $6 }')
  [ -z "$control_faults" ] || fail "control files of other modes or owners: $control_faults"
  echo "modes: $(grep -c '^d' <<<"$listing") folders drwxr-xr-x, $(grep -c '^-rwxr-xr-x' <<<"$listing") program -rwxr-xr-x, $(grep -c '^-rw-r--r--' <<<"$listing") files -rw-r--r--, all root's"
  # The unpacked program runs, by its lower-case name too.
  said=$("$root/usr/bin/lumivo" --version 2>&1) && [ "$said" = "Lumivo $version" ] || fail "the packaged lumivo --version says \"$said\""
  # Every binary: hardened as Debian's own packages are, and stripped of the compilers' notes as
  # theirs are. Debian 12's C
  # start files (crti.o, crtn.o) carry no control-flow protection note, so no binary linked there,
  # Debian's own included, is marked so as a whole: hardening-check leaves that out (the staged
  # tree's check reads the compiler options of every unit instead).
  elves=("$root/usr/bin/Lumivo" "$root/usr/$libdir"/*.so)
  for file in "${elves[@]}"; do
    if [ "$hardened" = ON ]; then
      # libChromalyx calls memcpy, memmove and memset only on heap blocks of the standard
      # containers, whose size the compiler cannot know: fortified, they stay the plain calls.
      fortify=()
      [ "$(basename "$file")" = libChromalyx.so ] && fortify=(--nofortify)
      hardening-check --nocfprotection "${fortify[@]}" "$file" >"$out/hardening.log" 2>&1 \
        || { cat "$out/hardening.log" >&2; fail "hardening-check: ${file#"$root"}"; }
    fi
    ! readelf -S -W "$file" | grep -qF ' .comment ' || fail "${file#"$root"} keeps its .comment section"
  done
  [ "$hardened" = ON ] && echo "hardening-check passed on ${#elves[@]} binaries"

  # The copyright file in the machine-readable form: every Files paragraph has a licence whose text
  # is given, the program's holder is the About box's, and the works the package embeds are named.
  copyright=$root/usr/share/doc/lumivo/copyright
  head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    || fail "the copyright file is not in the machine-readable format"
  awk -v RS= '
    /^Files:/ { match($0, /\nLicense: [^\n]*/); name = substr($0, RSTART + 10, RLENGTH - 10); used[name] = 1
                if (index(substr($0, RSTART + RLENGTH), "\n ")) given[name] = 1 }
    /^License:/ { split($0, lines, "\n"); name = substr(lines[1], 10); if (length(lines) > 1) given[name] = 1 }
    END { for (name in used) { n = split(name, parts, / and | or /)
                               for (i = 1; i <= n; i++) if (!(parts[i] in given)) { print parts[i]; bad = 1 } }
          exit bad }' "$copyright" >"$out/licences.log" || fail "licences without their text in the copyright file: $(cat "$out/licences.log")"
  for needle in 'Files: \*' 'Copyright: .*VARENTO' 'SE_FONT_E' 'LumivoMono.ttf' 'docs/manual/\*' 'License: OFL-1.1' \
      ' 2014-2021 Adobe (http://www.adobe.com/)' 'License: Bitstream-Vera' 'packaging/io.lumivo.Lumivo.metainfo.xml' 'License: CC0-1.0' \
      'All rights reserved'; do
    grep -q -- "$needle" "$copyright" || fail "the copyright file lacks $needle"
  done
  # Qt's catalogues are the system's, not the program's; every Files: pattern a source path.
  grep -q 'qtbase_' "$copyright" && fail "the copyright file still names Qt's catalogues"
  grep -E '^Files:' "$copyright" | grep -qE ' (usr|build|generated)/' && fail "a Files: pattern is not a source path: $(grep -E '^Files:.* (usr|build|generated)/' "$copyright")"
  # The licence of each file the package holds that names one.
  metadata_licence=$(sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' "$root/usr/share/metainfo/$app_id.metainfo.xml")
  grep -q "^License: $metadata_licence\$" "$copyright" || fail "no stanza for the metainfo's licence $metadata_licence"
  # The Debian package checker, where it is installed, with its experimental and pedantic tags: no
  # error and no warning.
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning -EI --pedantic "$deb" >"$out/lintian.log" 2>&1 || { cat "$out/lintian.log" >&2; fail "lintian reports errors or warnings"; }
    echo "lintian: no errors or warnings, $(grep -c '^I:' "$out/lintian.log") informational and $(grep -c '^P:' "$out/lintian.log") pedantic tags"
    grep -E '^(I|P):' "$out/lintian.log"
  fi
  rm -rf "$out"
  echo "passed"
  ;;
*) fail "unknown mode $mode" ;;
esac
