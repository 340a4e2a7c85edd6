#!/bin/sh
# Runs the seeded session through the Linux library and, under Wine, through the Windows library, and fails
# unless both wrote the same bytes. Where the processor has 256-bit vectors with multiply-add units, the Windows
# run must have found them too, so that its wide audio path is the one compared.
# Usage: compare_audio.sh LINUX_PROGRAM LINUX_LIBRARY WINE_RUN WINDOWS_PROGRAM WINDOWS_LIBRARY WORK_FOLDER
set -u
linux_program=$1 linux_library=$2 wine_run=$3 windows_program=$4 windows_library=$5 work=$6

if [ ! -x "$linux_program" ] || [ ! -f "$linux_library" ]; then
  echo "no Linux build at $(dirname "$linux_library"): build it first (make build), or set RESONANCE_NATIVE_BUILD" >&2
  exit 1
fi
"$linux_program" "$linux_library" "$work/scenario_linux.raw" >"$work/scenario_linux.txt" ||
  { echo "the Linux run failed: $(cat "$work/scenario_linux.txt")" >&2; exit 1; }
"$wine_run" "$windows_program" "$windows_library" "$work/scenario_windows.raw" >"$work/scenario_windows.txt" ||
  { echo "the Windows run failed ($?): $(cat "$work/scenario_windows.txt")" >&2; exit 1; }

if grep -qw avx2 /proc/cpuinfo && grep -qw fma /proc/cpuinfo && ! grep -q 'vectors: wide' "$work/scenario_windows.txt"; then
  echo "the processor has AVX2 and FMA but the Windows program did not see them: $(cat "$work/scenario_windows.txt")" >&2
  exit 1
fi
cmp "$work/scenario_linux.raw" "$work/scenario_windows.raw" || exit 1
echo "$(wc -c <"$work/scenario_linux.raw") bytes alike; Windows $(tr -d '\r' <"$work/scenario_windows.txt")"
