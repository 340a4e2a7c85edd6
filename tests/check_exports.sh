#!/bin/sh
# Fails unless the library's dynamic symbol table defines exactly the given entry points (by
# default the VST 2 ones), or if the library has thread-local storage: the loader gives a loaded
# library's thread-local variables blocks of their own, which hosts that load and unload plug-ins
# and the sanitizers' leak check (it crashes reading them) handle badly.
#
#   check_exports.sh LIBRARY [SYMBOL...]
library=$1
shift
[ $# -eq 0 ] && set -- VSTPluginMain main
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if readelf -lW "$library" | grep -q '^ *TLS '; then
  echo "thread-local storage in $library:" >&2
  readelf -sW "$library" | awk '$4 == "TLS" { print $8 }' | sort -u | c++filt >&2
  exit 1
fi
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exported" = "$expected" ] && exit 0
echo "exports: $exported (wanted $expected)" >&2
exit 1
