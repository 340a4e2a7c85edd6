#!/usr/bin/env bash
# Installs the Debian packages that a goal needs, when they are missing.
# Usage: tools/deps.sh core|build|install|test|demo|bench|resources|win32|win64|dist|clang
# As root it installs them with apt-get; otherwise it prints the exact command and fails.
set -euo pipefail

# The plug-in and the host alone: a build with -DRESONANCE_TESTS=OFF -DRESONANCE_BENCHMARKS=OFF.
core_packages=(
  cmake make g++ pkg-config
  libsndfile1-dev libsamplerate0-dev
  libstb-dev fonts-liberation
  lv2-dev
  libx11-dev libxext-dev libxtst-dev
  libjack-jackd2-dev liblo-dev
)
# The default build adds the tests and the benchmarks.
build_packages=(
  "${core_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  liblilv-dev
)
# Real third-party VST 2 plug-ins and real hosts (Qtractor's scanner reads the CLAP library), the LV2 tools (lv2apply, and sord_validate, which
# lv2_validate needs), used only by the tests; cairo so that the bitmap painter is
# compiled with the tests and cannot rot; a private X server for the editor's window; a JACK server (its dummy
# driver) for `resonance live`.
test_packages=(
  dragonfly-reverb-vst lsp-plugins-vst zam-plugins dpf-plugins-vst
  ardour qtractor
  lilv-utils sordi
  libcairo2-dev
  xvfb
  jackd2
)
# make install: the manual page, made from the host's help.
install_packages=(
  help2man
)
# The demo's pictures of the editor, taken on a private X server when there is no display, and the benchmark of
# the editor's X11 window; sox for the demo's spectrogram.
demo_packages=(
  xvfb sox
)
# The peers that the benchmarks set Resonance beside: the cheapest reverb and delays Debian ships as LV2.
bench_packages=(
  ardour-lv2-plugins zam-plugins
)
# The bitmap painter (make resources).
resources_packages=(
  libcairo2-dev
)

# Clang, for the second tree of what proves the bits (make clang).
clang_packages=(
  clang
)

# The 32-bit Windows library: the cross-compiler (its posix-threads variant, whose C++ library has std::mutex),
# and GoogleTest's sources (/usr/src/googletest), built with it for the Windows tests.
win32_packages=(
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest
)
# Its tests run under 32-bit Wine, the window tests in a virtual X server.
win32_test_packages=(
  wine wine32:i386 xvfb xauth
)
# The 64-bit Windows library: the same, for x86-64, its tests under 64-bit Wine.
win64_packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest
)
win64_test_packages=(
  wine wine64 xvfb xauth
)
# The release files (make dist): the package's dependencies from the binaries' (dpkg-shlibdeps), its manual page,
# the Windows zip; the Windows libraries themselves need the win32 and win64 packages.
dist_packages=(
  dpkg-dev help2man zip
)
# Their tests: Debian's package checker, and unzip to read the zip back.
dist_test_packages=(
  lintian unzip
)

goal=${1:-build}
wanted=("${build_packages[@]}")
case "$goal" in
  core) wanted=("${core_packages[@]}") ;;
  build) ;;
  install) wanted+=("${install_packages[@]}") ;;
  demo) wanted+=("${demo_packages[@]}") ;;
  bench) wanted+=("${demo_packages[@]}" "${bench_packages[@]}") ;;
  test) wanted+=("${test_packages[@]}" "${clang_packages[@]}" "${win32_packages[@]}" "${win32_test_packages[@]}"
                 "${win64_packages[@]}" "${win64_test_packages[@]}" "${dist_packages[@]}" "${dist_test_packages[@]}") ;;
  resources) wanted+=("${resources_packages[@]}") ;;
  win32) wanted+=("${win32_packages[@]}") ;;
  win64) wanted+=("${win64_packages[@]}") ;;
  dist) wanted+=("${win32_packages[@]}" "${win64_packages[@]}" "${dist_packages[@]}") ;;
  clang) wanted+=("${clang_packages[@]}") ;;
  *) echo "tools/deps.sh: unknown goal '$goal' (core, build, install, test, demo, bench, resources, win32, win64, dist or clang)" >&2; exit 2 ;;
esac

# wine32 is a package of the i386 architecture, which the package manager must know first.
needs_i386=0
for pkg in "${wanted[@]}"; do
  [[ "$pkg" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386 && needs_i386=1
done

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  [ $needs_i386 -eq 0 ] || echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
[ $needs_i386 -eq 0 ] || dpkg --add-architecture i386
# Only what goes wrong is worth a line: apt and dpkg's progress goes to a log, shown when they fail.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 \
         -o Dpkg::Use-Pty=0 "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "tools/deps.sh: installing ${missing[*]} failed" >&2
  exit 1
fi
echo "Installed: ${missing[*]}"
