#!/usr/bin/env bash
# Installs the Debian packages that a goal needs, when they are missing.
# Usage: tools/deps.sh core|build|test|demo|bench
# As root it installs them with apt-get; otherwise it prints the exact command and fails.
set -euo pipefail

# The plug-in and the host alone: a build with -DRESONANCE_TESTS=OFF -DRESONANCE_BENCHMARKS=OFF.
core_packages=(
  cmake make g++ pkg-config
  libsndfile1-dev
  libstb-dev fonts-liberation
)
# The default build adds the tests and the benchmarks.
build_packages=(
  "${core_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
)
# Real third-party VST 2 plug-ins and a real host, used only by the tests.
test_packages=(
  dragonfly-reverb-vst lsp-plugins-vst zam-plugins dpf-plugins-vst
  ardour
)

goal=${1:-build}
wanted=("${build_packages[@]}")
case "$goal" in
  core) wanted=("${core_packages[@]}") ;;
  build|demo|bench) ;;
  test) wanted+=("${test_packages[@]}") ;;
  *) echo "tools/deps.sh: unknown goal '$goal' (core, build, test, demo or bench)" >&2; exit 2 ;;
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
