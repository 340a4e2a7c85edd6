#!/usr/bin/env bash
# `make install` puts the plug-in (as Resonance.so), its LV2 bundle, the CLAP library, the host and its manual page where Linux
# hosts, shells and man look (and where the installed host finds the plug-in by itself), replaces a plug-in
# installed under the old name resonance.so, and `make uninstall` leaves the file system exactly as it found it.
#
#   install_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail

source_dir=$1
build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/resonance-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# The root Makefile as a user would run it, without the flags of a make this test may run under.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$source_dir" BUILD="$build_dir" "$@" \
    >>"$work/make.log" 2>&1
}

# name, HOME, where the plug-in and the host must land, then the make variables.
check_case() {
  local name=$1 home=$2 plugin=$3 host=$4
  shift 4
  local before after
  before=$(cd "$work" && find . -path ./make.log -prune -o -print | sort)
  # Twice: installing over an installation must not lose track of what the first one made.
  if ! HOME=$home run_make install-files "$@" || ! HOME=$home run_make install-files "$@"; then
    echo "FAIL ($name): make install-files $*"; failures=$((failures + 1)); return
  fi
  cmp -s "$build_dir/resonance.so" "$plugin" && [ -x "$plugin" ] ||
    { echo "FAIL ($name): the plug-in is not at $plugin"; failures=$((failures + 1)); }
  cmp -s "$build_dir/resonance" "$host" && [ -x "$host" ] ||
    { echo "FAIL ($name): the host is not at $host"; failures=$((failures + 1)); }
  # The manual page beside the host's folder: PREFIX/share/man/man1 beside PREFIX/bin, ~/.local/share/man/man1
  # beside ~/.local/bin, where man looks for programs on the PATH.
  local manual
  manual=$(dirname "$(dirname "$host")")/share/man/man1/resonance.1
  cmp -s "$build_dir/resonance.1" "$manual" ||
    { echo "FAIL ($name): the manual page is not at $manual"; failures=$((failures + 1)); }
  # The installed host finds the installed plug-in by itself. (Not when a user's installation is staged under
  # DESTDIR: there the plug-in is not in the home folder the host looks in.)
  if [ "${staged_home:-}" != yes ]; then
    local found
    found=$(HOME=$home "$host" info 2>&1 | head -n 1)
    [ "$found" = "plug-in      $plugin" ] ||
      { echo "FAIL ($name): the installed host did not find $plugin: $found"; failures=$((failures + 1)); }
  fi
  # The LV2 bundle beside the VST 2 folder: ~/.lv2 beside ~/.vst, PREFIX/lib/lv2 beside PREFIX/lib/vst.
  local bundle
  bundle=$(dirname "$plugin")
  bundle=${bundle%vst}lv2/resonance.lv2
  diff -r "$build_dir/plugins/lv2/resonance.lv2" "$bundle" >/dev/null && [ -x "$bundle/resonance_lv2.so" ] ||
    { echo "FAIL ($name): the LV2 bundle is not at $bundle"; failures=$((failures + 1)); }
  # The CLAP library beside them too: ~/.clap, PREFIX/lib/clap.
  local clap
  clap=$(dirname "$plugin")
  clap=${clap%vst}clap/Resonance.clap
  cmp -s "$build_dir/Resonance.clap" "$clap" && [ -x "$clap" ] ||
    { echo "FAIL ($name): the CLAP library is not at $clap"; failures=$((failures + 1)); }
  # The VST 3 bundle likewise: ~/.vst3 beside ~/.vst, PREFIX/lib/vst3 beside PREFIX/lib/vst.
  local vst3
  vst3=$(dirname "$plugin")3/Resonance.vst3
  diff -r "$build_dir/Resonance.vst3" "$vst3" >/dev/null && [ -x "$vst3/Contents/x86_64-linux/Resonance.so" ] ||
    { echo "FAIL ($name): the VST 3 bundle is not at $vst3"; failures=$((failures + 1)); }
  if ! HOME=$home run_make uninstall "$@"; then
    echo "FAIL ($name): make uninstall $*"; failures=$((failures + 1)); return
  fi
  after=$(cd "$work" && find . -path ./make.log -prune -o -print | sort)
  [ "$before" = "$after" ] ||
    { echo "FAIL ($name): make uninstall left the tree changed:"; diff <(echo "$before") <(echo "$after");
      failures=$((failures + 1)); }
}

# A user who already keeps other plug-ins in ~/.vst and ~/.lv2; an empty PREFIX asks for the user's folders
# even as root.
mkdir -p "$work/home/.vst" "$work/home/.lv2/other.lv2" "$work/stage"
touch "$work/home/.vst/other.so" "$work/home/.lv2/other.lv2/manifest.ttl"
check_case user "$work/home" "$work/home/.vst/Resonance.so" "$work/home/.local/bin/resonance" PREFIX=
# System-wide under a PREFIX, staged through DESTDIR.
check_case system "$work/home" "$work/stage/opt/resonance/lib/vst/Resonance.so" \
  "$work/stage/opt/resonance/bin/resonance" PREFIX=/opt/resonance DESTDIR="$work/stage"
# No PREFIX: system-wide under /usr/local as root, the user's folders otherwise.
if [ "$(id -u)" -eq 0 ]; then
  check_case default "$work/home" "$work/stage/usr/local/lib/vst/Resonance.so" \
    "$work/stage/usr/local/bin/resonance" DESTDIR="$work/stage"
else
  staged_home=yes check_case default "$work/home" "$work/stage$work/home/.vst/Resonance.so" \
    "$work/stage$work/home/.local/bin/resonance" DESTDIR="$work/stage"
fi

# An installation from before the plug-in took its capital letter, copied in by hand: installing replaces
# it, so hosts do not find the same plug-in twice, and leaves other plug-ins alone.
old_home=$work/old-home
mkdir -p "$old_home/.vst"
echo 'an older build' >"$old_home/.vst/resonance.so"
touch "$old_home/.vst/other.so"
if HOME=$old_home run_make install-files PREFIX=; then
  [ ! -e "$old_home/.vst/resonance.so" ] && cmp -s "$build_dir/resonance.so" "$old_home/.vst/Resonance.so" &&
    [ -f "$old_home/.vst/other.so" ] ||
    { echo "FAIL (old name): the plug-in under its old name was not replaced"; ls -l "$old_home/.vst";
      failures=$((failures + 1)); }
  HOME=$old_home run_make uninstall PREFIX= ||
    { echo "FAIL (old name): make uninstall"; failures=$((failures + 1)); }
else
  echo "FAIL (old name): make install-files"; failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "---- make said ----"
  cat "$work/make.log"
  exit 1
fi
