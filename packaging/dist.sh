#!/usr/bin/env bash
# Packs the release files from the built trees into OUT: the Debian package, the Linux archive and the
# Windows zip. Every file is the same byte for byte whenever the same commit is packed: times are the last
# commit's (SOURCE_DATE_EPOCH), owners root, modes fixed, members sorted, and nothing of the build machine's
# folders reaches the binaries (the Release trees map their paths out, and the copies here are stripped).
#
#   packaging/dist.sh SOURCE_DIR BUILD_DIR WIN32_BUILD_DIR WIN64_BUILD_DIR OUT_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
win32_dir=$3
win64_dir=$4
out_dir=$5
packaging=$source_dir/packaging

version=$(sed -n 's/^project(Resonance VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "dist: no version in $source_dir/CMakeLists.txt" >&2; exit 1; }
revision=1
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) ||
    { echo "dist: not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022

for file in "$build_dir/resonance.so" "$build_dir/resonance" "$build_dir/plugins/lv2/resonance.lv2/manifest.ttl" \
  "$build_dir/resonance.1" "$build_dir/Resonance.clap" "$win32_dir/resonance.dll" "$win64_dir/resonance.dll" \
  "$win32_dir/Resonance.clap" "$win64_dir/Resonance.clap" "$build_dir/Resonance.vst3/Contents/x86_64-linux/Resonance.so" \
  "$win32_dir/Resonance.vst3/Contents/x86-win/Resonance.vst3" \
  "$win64_dir/Resonance.vst3/Contents/x86_64-win/Resonance.vst3"; do
  [ -f "$file" ] || { echo "dist: $file is missing; build it first (make dist does)" >&2; exit 1; }
done
for tool in dpkg-deb dpkg-shlibdeps help2man zip gzip strip; do
  command -v "$tool" >/dev/null || { echo "dist: $tool is missing (tools/deps.sh dist)" >&2; exit 1; }
done

stage=$(mktemp -d "${TMPDIR:-/tmp}/resonance-dist.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

# Every staged file and folder gets the release's time, so that no archive carries the time it was packed.
settle() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }
gzip_into() { gzip -9n <"$1" >"$2"; chmod 644 "$2"; }
# Strips as Debian's packaging helpers do: no symbol table, no compiler notes.
strip_into() {
  local mode=$1 from=$2 to=$3
  mkdir -p "$(dirname "$to")"
  case "$from" in
    *.so|*.clap) strip --remove-section=.comment --remove-section=.note --strip-unneeded -o "$to" "$from" ;;
    *) strip --remove-section=.comment --remove-section=.note -o "$to" "$from" ;;
  esac
  chmod "$mode" "$to"
}
# What install.sh put under a folder, stripped in place; MODE for the libraries.
strip_tree() {
  local so_mode=$1 tree=$2 f
  while IFS= read -r f; do
    [ "$(head -c 4 "$f" | tail -c 3)" = ELF ] || continue
    case "$f" in *.so|*.clap) mode=$so_mode ;; *) mode=755 ;; esac
    strip_into "$mode" "$f" "$f.stripped"
    mv "$f.stripped" "$f"
  done < <(find "$tree" -type f | sort)
}

# ---- The Debian package -------------------------------------------------------------------------------
package=resonance_${version}-${revision}_amd64.deb
root=$stage/deb
doc=$root/usr/share/doc/resonance
# The package's files where install.sh puts a system installation under /usr: one home for the folders. The
# package manager keeps the list of files, so install.sh keeps none.
DESTDIR=$root "$packaging/install.sh" --build "$build_dir" --prefix /usr --no-manifest >/dev/null
strip_tree 644 "$root"
man=$root/usr/share/man/man1
gzip_into "$man/resonance.1" "$man/resonance.1.gz"
rm "$man/resonance.1"
mkdir -p "$doc" "$root/DEBIAN"
host_version=$("$root/usr/bin/resonance" --version)
[ "$host_version" = "resonance $version" ] ||
  { echo "dist: the host says '$host_version', not 'resonance $version': a stale build?" >&2; exit 1; }

install -m 644 "$packaging/debian/copyright" "$doc/copyright"
mkdir -p "$root/usr/share/lintian/overrides"
install -m 644 "$packaging/debian/lintian-overrides" "$root/usr/share/lintian/overrides/resonance"
gzip_into "$source_dir/CHANGELOG.md" "$doc/changelog.gz"
gzip_into "$source_dir/README.md" "$doc/README.md.gz"
# Debian's changelog of the package itself, dated by the release.
sed -e "s/@VERSION@/$version-$revision/" \
    -e "s/@UPSTREAM@/$version/" \
    -e "s/@DATE@/$(date -R -d "@$SOURCE_DATE_EPOCH")/" \
    "$packaging/debian/changelog.in" >"$stage/changelog.Debian"
gzip_into "$stage/changelog.Debian" "$doc/changelog.Debian.gz"

# Depends from the binaries' own needs, as dpkg-shlibdeps reads them from the libraries' symbols files.
mkdir -p "$stage/shlibs/debian"
printf 'Source: resonance\n\nPackage: resonance\nArchitecture: amd64\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O -e"$root/usr/bin/resonance" -e"$root/usr/lib/vst/Resonance.so" \
  -e"$root/usr/lib/clap/Resonance.clap" -e"$root/usr/lib/lv2/resonance.lv2/resonance_lv2.so" -e"$root/usr/lib/lv2/resonance.lv2/resonance_lv2_ui.so" \
  -e"$root/usr/lib/vst3/Resonance.vst3/Contents/x86_64-linux/Resonance.so" |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dist: dpkg-shlibdeps computed no dependencies" >&2; exit 1; }

installed_size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version-$revision/" -e "s/@DEPENDS@/$depends/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
  "$packaging/debian/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 755 {} +
settle "$root"
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$out_dir/$package" >/dev/null

# A tar archive as it is always packed: members sorted by name, owned by root, dated by the release.
pack_tar() {
  local folder=$1 name=$2
  settle "$folder/$name"
  tar -C "$folder" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    --format=gnu -cf - "$name" | gzip -9n >"$3"
}

# ---- The Linux archive ---------------------------------------------------------------------------------
linux=resonance-$version-linux-x86_64
tree=$stage/linux/$linux
# The files under the names install.sh takes them by from the archive's own folder.
mkdir -p "$tree"
install -m 755 "$build_dir/resonance.so" "$tree/Resonance.so"
install -m 755 "$build_dir/resonance" "$tree/resonance"
install -m 644 "$build_dir/resonance.1" "$tree/resonance.1"
install -m 755 "$build_dir/Resonance.clap" "$tree/Resonance.clap"
mkdir -p "$tree/resonance.lv2"
for f in "$build_dir"/plugins/lv2/resonance.lv2/*; do
  case "$f" in *.so) mode=755 ;; *) mode=644 ;; esac
  install -m $mode "$f" "$tree/resonance.lv2/$(basename "$f")"
done
install -D -m 755 "$build_dir/Resonance.vst3/Contents/x86_64-linux/Resonance.so" \
  "$tree/Resonance.vst3/Contents/x86_64-linux/Resonance.so"
install -D -m 644 "$build_dir/Resonance.vst3/Contents/Resources/moduleinfo.json" \
  "$tree/Resonance.vst3/Contents/Resources/moduleinfo.json"
strip_tree 755 "$tree"
install -m 644 "$source_dir/README.md" "$source_dir/LICENSE" "$source_dir/CHANGELOG.md" "$tree/"
install -m 755 "$packaging/install.sh" "$tree/install.sh"
pack_tar "$stage/linux" "$linux" "$out_dir/$linux.tar.gz"

# ---- The Windows zip -----------------------------------------------------------------------------------
windows=$stage/windows
# The DLLs stripped of their symbol tables with their own toolchain's strip; the export table stays.
strip_dll() {
  mkdir -p "$(dirname "$3")"
  "$1" --strip-unneeded -o "$3" "$2"
  chmod 644 "$3"
}
# Named as hosts list them: a VST 2 host names the plug-in after its file.
strip_dll i686-w64-mingw32-strip "$win32_dir/resonance.dll" "$windows/x86/Resonance.dll"
strip_dll x86_64-w64-mingw32-strip "$win64_dir/resonance.dll" "$windows/x64/Resonance.dll"
strip_dll i686-w64-mingw32-strip "$win32_dir/Resonance.clap" "$windows/x86/Resonance.clap"
strip_dll x86_64-w64-mingw32-strip "$win64_dir/Resonance.clap" "$windows/x64/Resonance.clap"
# The VST 3 bundle with both Windows modules, each in the folder of its platform, as 32- and 64-bit hosts look.
vst3=$windows/Resonance.vst3/Contents
strip_dll i686-w64-mingw32-strip "$win32_dir/Resonance.vst3/Contents/x86-win/Resonance.vst3" "$vst3/x86-win/Resonance.vst3"
strip_dll x86_64-w64-mingw32-strip "$win64_dir/Resonance.vst3/Contents/x86_64-win/Resonance.vst3" \
  "$vst3/x86_64-win/Resonance.vst3"
install -D -m 644 "$win64_dir/Resonance.vst3/Contents/Resources/moduleinfo.json" "$vst3/Resources/moduleinfo.json"
# Texts for Windows: CRLF line ends, names Notepad opens.
crlf_into() { sed 's/\r*$/\r/' "$1" >"$2"; chmod 644 "$2"; }
sed "s/@VERSION@/$version/" "$packaging/windows/README.txt" >"$stage/README.txt"
crlf_into "$stage/README.txt" "$windows/README.txt"
crlf_into "$source_dir/LICENSE" "$windows/LICENSE.txt"
crlf_into "$source_dir/CHANGELOG.md" "$windows/CHANGELOG.txt"
settle "$windows"
zip_name=resonance-$version-windows.zip
rm -f "$out_dir/$zip_name"
(cd "$windows" && find . -type f -printf '%P\n' | sort | zip -X -D -q -9 "$out_dir/$zip_name" -@)

chmod 644 "$out_dir/$package" "$out_dir/$linux.tar.gz" "$out_dir/$zip_name"
(cd "$out_dir" && ls -l "$package" "$linux.tar.gz" "$zip_name")
