#!/bin/sh
# Fails if the Windows library holds an aligned 256-bit move that addresses the stack. A 32-bit Windows host may
# call with the stack aligned to only 4 bytes, a 64-bit one to 16, and GCC does not always keep its own 32-byte
# alignment there, so the wide audio path must never need it. Also fails when there is no 256-bit code at all, since then the check
# would pass for the wrong reason.
objdump=$1
dll=$2
listing=$("$objdump" -d --no-show-raw-insn "$dll") || exit 1

wide=$(printf '%s\n' "$listing" | grep -c '%ymm')
if [ "$wide" -eq 0 ]; then
  echo "no 256-bit instruction in $dll" >&2
  exit 1
fi
aligned=$(printf '%s\n' "$listing" | grep -E 'v(movaps|movapd|movdqa|movdqa32|movdqa64|movntps|movntpd|movntdq)[[:space:]].*%ymm' |
  grep -E '\(%[er](sp|bp)')
if [ -n "$aligned" ]; then
  printf '%s\n' "$aligned" | head -20 >&2
  exit 1
fi
