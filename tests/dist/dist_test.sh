#!/usr/bin/env bash
# The release files in DIST_DIR hold what a user installs, and install and uninstall cleanly:
# - the Debian package passes lintian, holds the expected files, depends on what its binaries need, and
#   (as root) installs where hosts look: the host runs the plug-in with no --plugin, lv2ls lists the bundle,
#   Ardour finds the plug-in in /usr/lib/vst with no search path, Qtractor's scanner the CLAP library in
#   /usr/lib/clap; removing it leaves none of its files;
# - the Linux archive holds the expected members, and its install.sh puts into a temporary home what `make
#   install` puts there, the installed host renders, and the uninstall leaves the home as it was;
# - the Windows zip holds the expected members, each library of its machine type and with its format's exports;
# - no binary carries RUNPATH or a folder of the machine that built it.
#
#   dist_test.sh SOURCE_DIR DIST_DIR BUILD_DIR
set -uo pipefail
export LC_ALL=C

source_dir=$(cd "$1" && pwd)
dist_dir=$(cd "$2" && pwd)
build_dir=$(cd "$3" && pwd)
here=$source_dir/tests/dist
version=$(sed -n 's/^project(Resonance VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$source_dir/CMakeLists.txt")
package=$dist_dir/resonance_${version}-1_amd64.deb
linux=resonance-$version-linux-x86_64
archive=$dist_dir/$linux.tar.gz
zip_file=$dist_dir/resonance-$version-windows.zip

work=$(mktemp -d "${TMPDIR:-/tmp}/resonance-dist-test.XXXXXX")
work=$(cd "$work" && pwd -P)  # the hosts report the plug-ins they take by their real paths
installed_package=0
cleanup() {
  # Never leave the package installed: other tests on this machine would find a second copy of the plug-in.
  if [ $installed_package -eq 1 ]; then dpkg -r resonance >/dev/null 2>&1 || echo "could not remove the package"; fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "-- $*"; }

for f in "$package" "$archive" "$zip_file"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (make dist)"; exit 1; }
done

# Expected member lists are written with @NAME@ for the archive's top folder.
expected() { sed "s/@NAME@/$linux/g" "$here/$1"; }
same_list() {
  local what=$1 want=$2 got=$3
  diff -u --label expected --label "$what" <(printf '%s\n' "$want") <(printf '%s\n' "$got") >"$work/diff" ||
    { fail "$what differs from the expected list:"; cat "$work/diff"; }
}

# Binaries hold no RUNPATH and none of the build machine's folders. Its file names are the build's own.
check_binary_paths() {
  local file=$1 name=$2
  if readelf -d "$file" 2>/dev/null | grep -qE 'RPATH|RUNPATH'; then fail "$name has an RPATH or RUNPATH"; fi
  local folder
  for folder in "$source_dir" "$build_dir" "$(dirname "$source_dir")"; do
    [ "$folder" != / ] || continue
    if strings -a "$file" | grep -qF "$folder/"; then fail "$name holds the build machine's folder $folder"; fi
  done
}

# A quarter of a second of 16-bit mono audio at 44.1 kHz with one click at the start.
write_click() {
  le() { local v=$1 n=$2 i; for ((i = 0; i < n; i++)); do printf "\\x$(printf %02x $(((v >> (8 * i)) & 255)))"; done; }
  local bytes=22050
  { printf 'RIFF'; le $((36 + bytes)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2; le 44100 4; le 88200 4
    le 2 2; le 16 2; printf 'data'; le $bytes 4; printf '\xff\x7f'; head -c $((bytes - 2)) /dev/zero; } >"$1"
}
click=$work/click.wav
write_click "$click"
# What the built host renders through the built plug-in: every installed host must render the same bytes.
reference=$work/reference.flac
"$build_dir/resonance" render "$click" "$reference" --plugin "$build_dir/resonance.so" --tail 0.5 \
  --program Bright >/dev/null || fail "the built host could not render the reference"
# The host named, with no --plugin and in the environment given, takes the plug-in at PLUGIN and renders
# what the built host renders.
check_render() {
  local what=$1 host=$2 plugin=$3
  shift 3
  local out=$work/render-$RANDOM.flac
  local found
  found=$(env "$@" "$host" info 2>&1 | sed -n 's/^plug-in  *//p')
  [ "$found" = "$plugin" ] || { fail "$what: $host takes the plug-in '$found', not $plugin"; return; }
  if ! env "$@" "$host" render "$click" "$out" --tail 0.5 --program Bright >"$work/render.log" 2>&1; then
    fail "$what: $host could not render with no --plugin:"; cat "$work/render.log"; return
  fi
  cmp -s "$reference" "$out" || fail "$what: the render differs from the built host's through the built plug-in"
}

# ---- The Debian package -------------------------------------------------------------------------------
step "the package: lintian"
if ! lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1; then
  fail "lintian reports errors or warnings:"; cat "$work/lintian.log"
fi

step "the package: files and fields"
same_list "the package's files" "$(cat "$here/package_files.txt")" \
  "$(dpkg-deb -c "$package" | awk '{print $1, $2, $6}')"
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Version)" = "$version-1" ] || fail "the package's version is $(field Version), not $version-1"
[ "$(field Architecture)" = amd64 ] || fail "the package is for $(field Architecture), not amd64"
depends=$(field Depends)
for lib in libc6 libstdc++6 libsndfile1 libx11-6 libxtst6; do
  tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$lib" ||
    fail "the package does not depend on $lib: $depends"
done
tree=$work/package
dpkg-deb -x "$package" "$tree"
"$source_dir/tests/check_exports.sh" "$tree/usr/lib/clap/Resonance.clap" clap_entry ||
  fail "the package's CLAP library exports more or less than clap_entry"
"$source_dir/tests/check_exports.sh" "$tree/usr/lib/vst/Resonance.so" ||
  fail "the package's VST 2 plug-in exports more or less than its entry points"
"$source_dir/tests/check_exports.sh" "$tree/usr/lib/vst3/Resonance.vst3/Contents/x86_64-linux/Resonance.so" \
  GetPluginFactory ModuleEntry ModuleExit || fail "the package's VST 3 module exports more or less than its entry points"
"$source_dir/tests/check_exports.sh" "$tree/usr/lib/lv2/resonance.lv2/resonance_lv2.so" lv2_descriptor ||
  fail "the package's LV2 plug-in exports more or less than lv2_descriptor"
"$source_dir/tests/check_exports.sh" "$tree/usr/lib/lv2/resonance.lv2/resonance_lv2_ui.so" lv2ui_descriptor ||
  fail "the package's LV2 UI exports more or less than lv2ui_descriptor"
for f in usr/bin/resonance usr/lib/vst/Resonance.so usr/lib/clap/Resonance.clap usr/lib/lv2/resonance.lv2/resonance_lv2.so \
  usr/lib/lv2/resonance.lv2/resonance_lv2_ui.so usr/lib/vst3/Resonance.vst3/Contents/x86_64-linux/Resonance.so; do
  check_binary_paths "$tree/$f" "the package's /$f"
done
manual=$(zcat "$tree/usr/share/man/man1/resonance.1.gz")
grep -q '^\.TH RESONANCE "1"' <<<"$manual" || fail "the package's manual page is not resonance(1)"
# Every command the host's help lists has its part, and the page its sections.
for command in $("$build_dir/resonance" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p'); do
  grep -qx "\.SS $command" <<<"$manual" || fail "the manual page has no part for resonance $command"
done
for section in SYNOPSIS DESCRIPTION COMMANDS FILES EXAMPLES '"EXIT STATUS"'; do
  grep -qx "\.SH $section" <<<"$manual" || fail "the manual page has no section $section"
done
grep -q 'decay=60%' <<<"$manual" || fail "the manual page's examples set no value in its unit"
! grep -q 'make install' <<<"$manual" || fail "the manual page speaks of make install, which a package user has not run"

# Every VST 2 host we know finds the package's plug-in in its default folders, and in one of them only, so it is
# listed once: Ardour 7 (its library's strings, see docs/development.md), Audacity 3.2 and Qtractor (their
# sources' default folders), REAPER's Linux build (its preferences' default).
vst_files=$(cd "$tree" && find . -name '*.so' -path '*vst*' -printf '/%P\n')
while IFS='|' read -r host folders; do
  found=0
  for folder in ${folders//:/ }; do
    for file in $vst_files; do [ "$(dirname "$file")" != "$folder" ] || found=$((found + 1)); done
  done
  [ $found -eq 1 ] || fail "$host finds the package's VST 2 plug-in $found times in its folders ($folders)"
done <<'HOSTS'
Ardour|/usr/local/lib64/lxvst:/usr/local/lib/lxvst:/usr/lib64/lxvst:/usr/lib/lxvst:/usr/local/lib64/linux_vst:/usr/local/lib/linux_vst:/usr/lib64/linux_vst:/usr/lib/linux_vst:/usr/lib/vst:/usr/local/lib/vst
Audacity|/usr/lib/vst:/usr/local/lib/vst:/usr/lib64/vst:/usr/local/lib64/vst
Qtractor|/usr/local/lib/vst:/usr/lib/vst:/usr/local/lib64/vst:/usr/lib64/vst
REAPER|/usr/lib/vst:/usr/local/lib/vst
HOSTS

# ---- The Linux archive ---------------------------------------------------------------------------------
step "the archive: members"
same_list "the archive's members" "$(expected archive_members.txt)" \
  "$(tar -tvzf "$archive" | awk '{print $1, $2, $6}')"
mkdir -p "$work/unpacked"
tar -C "$work/unpacked" -xzf "$archive"
unpacked=$work/unpacked/$linux
for f in Resonance.so Resonance.clap resonance resonance.lv2/resonance_lv2.so resonance.lv2/resonance_lv2_ui.so \
  Resonance.vst3/Contents/x86_64-linux/Resonance.so; do
  check_binary_paths "$unpacked/$f" "the archive's $f"
done
cmp -s "$unpacked/Resonance.vst3/Contents/x86_64-linux/Resonance.so" \
  "$tree/usr/lib/vst3/Resonance.vst3/Contents/x86_64-linux/Resonance.so" ||
  fail "the archive's VST 3 module is not the package's"
cmp -s "$unpacked/Resonance.clap" "$tree/usr/lib/clap/Resonance.clap" ||
  fail "the archive's CLAP library is not the package's"
cmp -s "$unpacked/Resonance.so" "$tree/usr/lib/vst/Resonance.so" ||
  fail "the archive's plug-in is not the package's"
# Unpacked, the host runs the plug-in beside it.
check_render "the archive unpacked" "$unpacked/resonance" "$unpacked/Resonance.so" -u LXVST_PATH -u VST_PATH HOME="$work/empty-home"

step "the archive: install.sh for a user, as make install"
# A user who keeps other plug-ins in ~/.vst and ~/.lv2 already.
home=$work/home
mkdir -p "$home/.vst" "$home/.lv2/other.lv2"
touch "$home/.vst/other.so" "$home/.lv2/other.lv2/manifest.ttl"
snapshot() { (cd "$1" && find . -printf '%p %y %m %s\n' | sort); }
before=$(snapshot "$home")
if HOME=$home "$unpacked/install.sh" --user >"$work/install.log" 2>&1; then
  # make install into a home of its own: the same files and folders, with the same modes, and the same list.
  make_home=$work/make-home
  mkdir -p "$make_home/.vst" "$make_home/.lv2/other.lv2"
  touch "$make_home/.vst/other.so" "$make_home/.lv2/other.lv2/manifest.ttl"
  HOME=$make_home env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$source_dir" \
    BUILD="$build_dir" install-files PREFIX= >>"$work/install.log" 2>&1 || fail "make install-files failed"
  layout() { (cd "$1" && find . -printf '%p %y %m\n' | sort); }
  same_list "install.sh's files (against make install's)" "$(layout "$make_home")" "$(layout "$home")"
  same_list "install.sh's manifest (against make install's)" \
    "$(sed "s|$make_home|HOME|" "$make_home/.local/share/resonance/install-manifest")" \
    "$(sed "s|$home|HOME|" "$home/.local/share/resonance/install-manifest")"
  check_render "the archive installed for a user" "$home/.local/bin/resonance" "$home/.vst/Resonance.so" -u LXVST_PATH -u VST_PATH HOME="$home"
  HOME=$home "$unpacked/install.sh" --user --uninstall >>"$work/install.log" 2>&1 || fail "install.sh --uninstall failed"
  same_list "the home after the uninstall" "$before" "$(snapshot "$home")"
else
  fail "install.sh --user failed:"; cat "$work/install.log"
fi

step "the archive: install.sh system-wide, staged"
stage=$work/stage
mkdir -p "$stage"
if DESTDIR=$stage "$unpacked/install.sh" --prefix /opt/resonance >"$work/install.log" 2>&1; then
  for f in lib/vst/Resonance.so lib/clap/Resonance.clap bin/resonance lib/lv2/resonance.lv2/manifest.ttl \
    lib/vst3/Resonance.vst3/Contents/x86_64-linux/Resonance.so lib/vst3/Resonance.vst3/Contents/Resources/moduleinfo.json \
    share/resonance/install-manifest; do
    [ -f "$stage/opt/resonance/$f" ] || fail "install.sh --prefix put no $f"
  done
  check_render "the archive installed under a prefix" "$stage/opt/resonance/bin/resonance" \
    "$stage/opt/resonance/lib/vst/Resonance.so" -u LXVST_PATH -u VST_PATH \
    HOME="$work/empty-home"
  DESTDIR=$stage "$unpacked/install.sh" --prefix /opt/resonance --uninstall >>"$work/install.log" 2>&1 ||
    fail "install.sh --prefix --uninstall failed"
  left=$(cd "$stage" && find . -mindepth 1)
  [ -z "$left" ] || fail "install.sh --prefix --uninstall left: $left"
else
  fail "install.sh --prefix failed:"; cat "$work/install.log"
fi

# ---- The Windows zip -----------------------------------------------------------------------------------
step "the zip: members, machine types and exports"
same_list "the zip's members" "$(cat "$here/zip_members.txt")" "$(unzip -Zl "$zip_file" | awk '$1 ~ /^-/ {print $1, $NF}' | sort -k2)"
mkdir -p "$work/windows"
unzip -q "$zip_file" -d "$work/windows"
# NAME FORMAT ARCH OBJDUMP [EXPORT...]: the exports are the VST 2 pair unless given.
check_dll() {
  local name=$1 dll=$work/windows/$1 format=$2 arch=$3 objdump=$4
  shift 4
  [ -f "$dll" ] || { fail "the zip holds no $name"; return; }
  local header
  header=$(objdump -f "$dll")
  grep -q "file format $format\$" <<<"$header" && grep -q "^architecture: $arch," <<<"$header" ||
    fail "$name is not a $format $arch library: $header"
  "$source_dir/tests/win32/check_dll_tables.sh" "$objdump" "$dll" "$@" || fail "$name exports or imports the wrong names"
  check_binary_paths "$dll" "the zip's $name"
}
check_dll x86/Resonance.dll pei-i386 i386 i686-w64-mingw32-objdump
check_dll x64/Resonance.dll pei-x86-64 'i386:x86-64' x86_64-w64-mingw32-objdump
check_dll x86/Resonance.clap pei-i386 i386 i686-w64-mingw32-objdump clap_entry
check_dll x64/Resonance.clap pei-x86-64 'i386:x86-64' x86_64-w64-mingw32-objdump clap_entry
check_dll Resonance.vst3/Contents/x86-win/Resonance.vst3 pei-i386 i386 i686-w64-mingw32-objdump \
  GetPluginFactory InitDll ExitDll
check_dll Resonance.vst3/Contents/x86_64-win/Resonance.vst3 pei-x86-64 'i386:x86-64' x86_64-w64-mingw32-objdump \
  GetPluginFactory InitDll ExitDll
grep -q $'\r$' "$work/windows/README.txt" || fail "README.txt has no Windows line ends"

# ---- The package installed (root only) ---------------------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package needs root (dpkg -i); run make test as root to include it"
elif dpkg-query -W -f='${Status}' resonance 2>/dev/null | grep -q 'install ok installed'; then
  fail "a resonance package is installed already: remove it (dpkg -r resonance) to test this one"
else
  step "the package: dpkg -i"
  # Another process may hold dpkg's lock for a while: wait for it as apt-get would.
  dpkg_locked() {
    local tries=0
    until "$@" >"$work/dpkg.log" 2>&1; do
      grep -q 'lock' "$work/dpkg.log" && [ $tries -lt 120 ] || return 1
      tries=$((tries + 1)); sleep 5
    done
  }
  installed_package=1
  if dpkg_locked dpkg -i "$package"; then
    step "the package: the host, lv2ls and Ardour find what it installed"
    if ! env -u LXVST_PATH -u VST_PATH resonance info >"$work/info.log" 2>&1 ||
       ! grep -qF "'Krvn' (1265792622)" "$work/info.log"; then
      fail "resonance info (on the PATH) with no --plugin does not show Resonance:"; cat "$work/info.log"
    fi
    check_render "the package" /usr/bin/resonance /usr/lib/vst/Resonance.so -u LXVST_PATH -u VST_PATH HOME="$work/empty-home"
    env -u LV2_PATH lv2ls | grep -qx 'urn:resonance:resonance' || fail "lv2ls does not list urn:resonance:resonance"
    # Qtractor's scanner reads the CLAP library where Qtractor looks by default.
    if [ -x /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan ]; then
      echo "CLAP:/usr/lib/clap/Resonance.clap" | timeout 60 /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan \
        2>/dev/null | grep -q '^CLAP|Resonance|' || fail "Qtractor's scanner does not list /usr/lib/clap/Resonance.clap"
    fi
    # Ardour with no LXVST_PATH: its scanner caches the library by its path, and the session's plug-in
    # manager, searching its default folders, lists it from /usr/lib/vst.
    export XDG_CACHE_HOME=$work/ardour-cache XDG_CONFIG_HOME=$work/ardour-config
    mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst-scanner -f /usr/lib/vst/Resonance.so \
      >"$work/scan.log" 2>&1 || fail "Ardour's VST scanner failed on /usr/lib/vst/Resonance.so"
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -f /usr/lib/vst3/Resonance.vst3 \
      >>"$work/scan.log" 2>&1 || fail "Ardour's VST 3 scanner failed on /usr/lib/vst3/Resonance.vst3"
    env -u LXVST_PATH -u VST3_PATH timeout 120 stdbuf -oL ardour7-lua "$here/list_plugins.lua" "$work/session" \
      >"$work/ardour.log" 2>&1
    grep -qxF "LXVST Resonance /usr/lib/vst/Resonance.so" "$work/ardour.log" ||
      { fail "Ardour, with no LXVST_PATH, does not list the plug-in in /usr/lib/vst:"; cat "$work/scan.log" "$work/ardour.log"; }
    grep -q "^VST3 Resonance /usr/lib/vst3/Resonance.vst3" "$work/ardour.log" ||
      { fail "Ardour, with no VST3_PATH, does not list the VST 3 bundle in /usr/lib/vst3:"; cat "$work/scan.log" "$work/ardour.log"; }
    unset XDG_CACHE_HOME XDG_CONFIG_HOME
  else
    fail "dpkg -i failed:"; cat "$work/dpkg.log"
  fi
  step "the package: dpkg -r"
  if dpkg_locked dpkg -r resonance; then
    installed_package=0
    dpkg-query -W -f='${Status}' resonance 2>/dev/null | grep -q 'install ok' && fail "dpkg -r left the package installed"
    left=$(sed -n 's/^[^d][^ ]* [^ ]* \.\(.*\)/\1/p' "$here/package_files.txt" | while IFS= read -r f; do
      [ ! -e "$f" ] || echo "$f"; done)
    for d in /usr/lib/lv2/resonance.lv2 /usr/lib/vst3/Resonance.vst3 /usr/share/doc/resonance; do [ ! -e "$d" ] || left+=" $d"; done
    [ -z "$left" ] || fail "dpkg -r left files of the package: $left"
  else
    fail "dpkg -r failed:"; cat "$work/dpkg.log"
  fi
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the release files pass"
