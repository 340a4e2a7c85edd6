#!/bin/sh
# Fails unless the library's dynamic symbol table defines exactly the VST 2 entry points.
exported=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exported" = "VSTPluginMain main " ] && exit 0
echo "exports: $exported" >&2
exit 1
