#!/usr/bin/env bash
# Installs Resonance from this folder where Linux hosts and shells look, as `make install` does from a
# build, and removes exactly what it put there.
#
#   ./install.sh [--user | --system | --prefix DIR] [--uninstall]
#
#   --user        ~/.vst/Resonance.so, ~/.lv2/resonance.lv2/, ~/.local/bin/resonance
#   --system      /usr/local/lib/vst/Resonance.so, /usr/local/lib/lv2/resonance.lv2/, /usr/local/bin/resonance
#   --prefix DIR  the system layout under DIR (DIR/lib/vst, DIR/lib/lv2, DIR/bin)
#   --uninstall   removes what the last installation to the same folders made, and nothing else
#
# Without a choice it installs system-wide when run as root, for the user otherwise. DESTDIR, when set,
# stages the whole tree under another folder. The list of every file and folder made is kept in
# share/resonance/install-manifest beside them (~/.local/share/resonance/ for a user); `make uninstall`
# and this script read the same list, so either removes what the other installed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
help() { sed -n '5,10s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
usage() { help >&2; exit 2; }

prefix=
layout=
action=install
while [ $# -gt 0 ]; do
  case "$1" in
    --user) layout=user ;;
    --system) layout=system; prefix=${prefix:-/usr/local} ;;
    --prefix) [ $# -ge 2 ] && [ -n "$2" ] || usage; layout=system; prefix=$2; shift ;;
    --prefix=?*) layout=system; prefix=${1#--prefix=} ;;
    --uninstall) action=uninstall ;;
    -h|--help) help; exit 0 ;;
    *) echo "install.sh: unknown option '$1'" >&2; usage ;;
  esac
  shift
done
if [ -z "$layout" ]; then
  if [ "$(id -u)" -eq 0 ]; then layout=system; prefix=/usr/local; else layout=user; fi
fi
if [ "$layout" = system ]; then
  vst_dir=$prefix/lib/vst lv2_dir=$prefix/lib/lv2 bin_dir=$prefix/bin
  manifest=$prefix/share/resonance/install-manifest
else
  [ -n "${HOME:-}" ] || { echo "install.sh: HOME is not set" >&2; exit 1; }
  vst_dir=$HOME/.vst lv2_dir=$HOME/.lv2 bin_dir=$HOME/.local/bin
  manifest=$HOME/.local/share/resonance/install-manifest
fi
dest=${DESTDIR:-}

uninstall() {
  if [ ! -f "$dest$manifest" ]; then echo "nothing to uninstall: no $dest$manifest"; return 0; fi
  local list
  list=$(cat "$dest$manifest")
  sed -n 's/^file //p' <<<"$list" | while IFS= read -r f; do rm -f "$dest$f"; echo "removed $dest$f"; done
  sed -n 's/^dir //p' <<<"$list" | tac | while IFS= read -r d; do rmdir --ignore-fail-on-non-empty "$dest$d"; done
}

if [ "$action" = uninstall ]; then uninstall; exit 0; fi

for f in Resonance.so resonance resonance.lv2/manifest.ttl; do
  [ -f "$here/$f" ] || { echo "install.sh: $here/$f is missing; run it from the unpacked archive" >&2; exit 1; }
done
# Installing again first removes the last installation, so its list stays whole.
[ ! -f "$dest$manifest" ] || uninstall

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
put "$here/Resonance.so" "$vst_dir/Resonance.so" 755
put "$here/resonance" "$bin_dir/resonance" 755
for f in "$here"/resonance.lv2/*; do
  case "$f" in *.so) mode=755 ;; *) mode=644 ;; esac
  put "$f" "$lv2_dir/resonance.lv2/$(basename "$f")" $mode
done
folder "$(dirname "$manifest")"
echo "file $manifest" >>"$list"
install -m 644 "$list" "$dest$manifest"
if [ "$layout" = user ]; then
  case ":${PATH:-}:" in
    *":$bin_dir:"*) ;;
    *) echo "note: $bin_dir is not on your PATH; add it to run resonance by name" ;;
  esac
fi
