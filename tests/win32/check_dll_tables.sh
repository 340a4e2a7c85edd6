#!/bin/sh
# Fails unless the Windows library exports exactly the given entry points (by default the VST 2 ones) and imports
# from no DLL but the system's own KERNEL32, USER32, GDI32 and msvcrt (the C++ runtime is linked in, so nothing
# else travels with it).
#
#   check_dll_tables.sh OBJDUMP DLL [SYMBOL...]
objdump=$1
dll=$2
shift 2
[ $# -eq 0 ] && set -- VSTPluginMain main
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
tables=$("$objdump" -p "$dll") || exit 1

exports=$(printf '%s\n' "$tables" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
imports=$(printf '%s\n' "$tables" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')

status=0
if [ "$exports" != "$expected" ]; then
  echo "exports: $exports (wanted $expected)" >&2
  status=1
fi
if [ "$imports" != "GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL " ]; then
  echo "imports: $imports" >&2
  status=1
fi
exit $status
