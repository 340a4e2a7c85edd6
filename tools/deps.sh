#!/usr/bin/env bash
# Installs the Debian packages that a goal needs, when they are missing.
# Usage: tools/deps.sh build|test|demo|bench|resources
# As root it installs them with apt-get; otherwise it prints the exact command and fails.
set -euo pipefail

build_packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev
  libstb-dev fonts-liberation
  lv2-dev liblilv-dev
  libx11-dev libxtst-dev
)
# Real third-party VST 2 plug-ins and a real host, the LV2 tools (lv2apply, and sord_validate, which
# lv2_validate needs), used only by the tests; cairo so that the bitmap painter is compiled with the
# tests and cannot rot; a private X server for the editor's window.
test_packages=(
  dragonfly-reverb-vst lsp-plugins-vst zam-plugins dpf-plugins-vst
  ardour
  lilv-utils sordi
  libcairo2-dev
  xvfb
)
# The demo's pictures of the editor, taken on a private X server when there is no display, and the benchmark of
# the editor's X11 window.
demo_packages=(
  xvfb
)
# The bitmap painter (make resources).
resources_packages=(
  libcairo2-dev
)

goal=${1:-build}
wanted=("${build_packages[@]}")
case "$goal" in
  build) ;;
  demo|bench) wanted+=("${demo_packages[@]}") ;;
  test) wanted+=("${test_packages[@]}") ;;
  resources) wanted+=("${resources_packages[@]}") ;;
  *) echo "tools/deps.sh: unknown goal '$goal' (build, test, demo, bench or resources)" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
