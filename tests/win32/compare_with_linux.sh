#!/bin/sh
# Runs a program of the Linux tree and, under Wine, its twin of the Windows tree, each writing one file through
# its platform's library, and fails unless both wrote the same bytes. A program that says which vectors the
# processor offers must, where the processor has 256-bit vectors with multiply-add units, have found them on
# Windows too, so that the wide audio path is the one compared.
# Usage: compare_with_linux.sh NAME LINUX_PROGRAM LINUX_LIBRARY WINE_RUN WINDOWS_PROGRAM WINDOWS_LIBRARY WORK_FOLDER
set -u
name=$1 linux_program=$2 linux_library=$3 wine_run=$4 windows_program=$5 windows_library=$6 work=$7

if [ ! -x "$linux_program" ] || [ ! -f "$linux_library" ]; then
  echo "no Linux build at $(dirname "$linux_library"): build it first (make build), or set RESONANCE_NATIVE_BUILD" >&2
  exit 1
fi
"$linux_program" "$linux_library" "$work/${name}_linux.raw" >"$work/${name}_linux.txt" ||
  { echo "the Linux run failed: $(cat "$work/${name}_linux.txt")" >&2; exit 1; }
"$wine_run" "$windows_program" "$windows_library" "$work/${name}_windows.raw" >"$work/${name}_windows.txt" ||
  { echo "the Windows run failed ($?): $(cat "$work/${name}_windows.txt")" >&2; exit 1; }

if grep -q 'vectors: portable' "$work/${name}_windows.txt" && grep -qw avx2 /proc/cpuinfo && grep -qw fma /proc/cpuinfo; then
  echo "the processor has AVX2 and FMA but the Windows program did not see them" >&2
  exit 1
fi
cmp "$work/${name}_linux.raw" "$work/${name}_windows.raw" || exit 1
echo "$(wc -c <"$work/${name}_linux.raw") bytes alike; Windows: $(tr -d '\r' <"$work/${name}_windows.txt")"
