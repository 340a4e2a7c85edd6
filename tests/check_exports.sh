#!/bin/sh
# Fails unless the library's dynamic symbol table defines exactly the given entry points (by
# default the VST 2 ones).
#
#   check_exports.sh LIBRARY [SYMBOL...]
library=$1
shift
[ $# -eq 0 ] && set -- VSTPluginMain main
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exported" = "$expected" ] && exit 0
echo "exports: $exported (wanted $expected)" >&2
exit 1
