#!/usr/bin/env bash
# Installs Resonance where Linux hosts and shells look, and removes exactly what it put there. It is the one
# place that knows the folders: `make install` runs it on a build tree, the archive carries it, and the Debian
# package is staged by it.
#
#   ./install.sh [--user | --system | --prefix DIR] [--uninstall]
#
#   --user        ~/.vst/Resonance.so, ~/.vst3/Resonance.vst3/, ~/.lv2/resonance.lv2/, ~/.clap/Resonance.clap,
#                 ~/.local/bin/resonance, ~/.local/share/man/man1/
#   --system      /usr/local/lib/vst/, /usr/local/lib/vst3/, /usr/local/lib/lv2/, /usr/local/lib/clap/,
#                 /usr/local/bin/resonance, /usr/local/share/man/man1/
#   --prefix DIR  the system layout under DIR (DIR/lib/vst, DIR/lib/vst3, DIR/lib/lv2, DIR/lib/clap, DIR/bin,
#                 DIR/share/man/man1)
#   --uninstall   removes what the last installation to the same folders made, and nothing else
#
# Without a choice it installs system-wide when run as root, for the user otherwise. DESTDIR, when set,
# stages the whole tree under another folder. The list of every file and folder made is kept in
# share/resonance/install-manifest beside them (~/.local/share/resonance/ for a user); installing again first
# removes what the list names. For the build and the packaging: --build DIR takes the files from a build tree
# instead of this folder, and --no-manifest keeps no list (a package manager keeps its own).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
help() { sed -n '6,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
usage() { help >&2; exit 2; }

prefix=
layout=
action=install
build=
keep_manifest=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --user) layout=user ;;
    --system) layout=system; prefix=${prefix:-/usr/local} ;;
    --prefix) [ $# -ge 2 ] && [ -n "$2" ] || usage; layout=system; prefix=$2; shift ;;
    --prefix=?*) layout=system; prefix=${1#--prefix=} ;;
    --uninstall) action=uninstall ;;
    --build) [ $# -ge 2 ] && [ -n "$2" ] || usage; build=$(cd "$2" && pwd); shift ;;
    --no-manifest) keep_manifest=no ;;
    -h|--help) help; exit 0 ;;
    *) echo "install.sh: unknown option '$1'" >&2; usage ;;
  esac
  shift
done
if [ -z "$layout" ]; then
  if [ "$(id -u)" -eq 0 ]; then layout=system; prefix=/usr/local; else layout=user; fi
fi

# ---- Where each thing goes -----------------------------------------------------------------------------
# Every VST 2 host on Linux that we know (Ardour, Audacity, Qtractor, REAPER, Bitwig, Carla) scans PREFIX/lib/vst
# for /usr and /usr/local, and most scan ~/.vst; one folder each, so no host lists the plug-in twice. CLAP hosts
# scan ~/.clap and /usr/lib/clap (Qtractor's default), and PREFIX/lib/clap when CLAP_PATH names it. VST 3 hosts
# on Linux scan ~/.vst3, /usr/local/lib/vst3 and /usr/lib/vst3, the folders the format names.
if [ "$layout" = system ]; then
  vst_dir=$prefix/lib/vst lv2_dir=$prefix/lib/lv2 bin_dir=$prefix/bin man_dir=$prefix/share/man/man1
  clap_dir=$prefix/lib/clap vst3_dir=$prefix/lib/vst3
  manifest=$prefix/share/resonance/install-manifest
else
  [ -n "${HOME:-}" ] || { echo "install.sh: HOME is not set" >&2; exit 1; }
  vst_dir=$HOME/.vst lv2_dir=$HOME/.lv2 bin_dir=$HOME/.local/bin man_dir=$HOME/.local/share/man/man1
  clap_dir=$HOME/.clap vst3_dir=$HOME/.vst3
  manifest=$HOME/.local/share/resonance/install-manifest
fi
dest=${DESTDIR:-}

# ---- Where each thing comes from: the unpacked archive, or a build tree --------------------------------
if [ -n "$build" ]; then
  from_plugin=$build/resonance.so from_host=$build/resonance from_bundle=$build/plugins/lv2/resonance.lv2
  from_manual=$build/resonance.1 from_clap=$build/Resonance.clap from_vst3=$build/Resonance.vst3
  where="the build tree $build (make install builds it)"
else
  from_plugin=$here/Resonance.so from_host=$here/resonance from_bundle=$here/resonance.lv2
  from_manual=$here/resonance.1 from_clap=$here/Resonance.clap from_vst3=$here/Resonance.vst3
  where="$here; run it from the unpacked archive"
fi

uninstall() {
  if [ ! -f "$dest$manifest" ]; then echo "nothing to uninstall: no $dest$manifest"; return 0; fi
  local list
  list=$(cat "$dest$manifest")
  sed -n 's/^file //p' <<<"$list" | while IFS= read -r f; do rm -f "$dest$f"; echo "removed $dest$f"; done
  sed -n 's/^dir //p' <<<"$list" | tac | while IFS= read -r d; do rmdir --ignore-fail-on-non-empty "$dest$d"; done
}

if [ "$action" = uninstall ]; then uninstall; exit 0; fi

for f in "$from_plugin" "$from_host" "$from_bundle/manifest.ttl" "$from_manual" "$from_clap" \
  "$from_vst3/Contents/Resources/moduleinfo.json"; do
  [ -f "$f" ] || { echo "install.sh: $f is missing from $where" >&2; exit 1; }
done
# Installing again first removes the last installation, so its list stays whole.
[ "$keep_manifest" = no ] || [ ! -f "$dest$manifest" ] || uninstall

list=$(mktemp)
trap 'rm -f "$list"' EXIT
[ -z "$dest" ] || mkdir -p "$dest/"
# Makes a folder and those above it that are missing, listing each one made.
folder() {
  [ -d "$dest$1" ] && return 0
  folder "$(dirname "$1")"
  mkdir "$dest$1"
  echo "dir $1" >>"$list"
}
put() {
  folder "$(dirname "$2")"
  install -m "$3" "$1" "$dest$2"
  echo "file $2" >>"$list"
  echo "installed $dest$2"
}
# A plug-in left under the old name resonance.so would be listed twice by hosts.
if [ -f "$dest$vst_dir/resonance.so" ]; then
  rm -f "$dest$vst_dir/resonance.so"
  echo "removed $dest$vst_dir/resonance.so (the old name)"
fi

# ---- What is installed: one line for each file or bundle -----------------------------------------------
put "$from_plugin" "$vst_dir/Resonance.so" 755
put "$from_host" "$bin_dir/resonance" 755
for f in "$from_bundle"/*; do
  case "$f" in *.so) mode=755 ;; *) mode=644 ;; esac
  put "$f" "$lv2_dir/resonance.lv2/$(basename "$f")" $mode
done
put "$from_manual" "$man_dir/resonance.1" 644
put "$from_clap" "$clap_dir/Resonance.clap" 755
# The VST 3 bundle as it is: its module in the folder of its platform, its module information.
while IFS= read -r f; do
  case "$f" in *.so) mode=755 ;; *) mode=644 ;; esac
  put "$from_vst3/$f" "$vst3_dir/Resonance.vst3/$f" $mode
done < <(cd "$from_vst3" && find . -type f -printf '%P\n' | sort)

if [ "$keep_manifest" = yes ]; then
  folder "$(dirname "$manifest")"
  echo "file $manifest" >>"$list"
  install -m 644 "$list" "$dest$manifest"
fi
if [ -z "$dest" ]; then
  case ":${PATH:-}:" in
    *":$bin_dir:"*) ;;
    *) echo "note: $bin_dir is not on your PATH; add it to run resonance by name" ;;
  esac
fi
