#!/usr/bin/env bash
# The bitmap painter runs and writes the six BMP files at the byte sizes of the committed ones (which follow from
# their dimensions), each a Windows bitmap, and its three review pictures.
# Usage: painter_test.sh PAINTER RESOURCES_DIR WORK_DIR
set -euo pipefail
painter=$1 resources=$2 work=$3
rm -rf "$work"
mkdir -p "$work/bitmaps" "$work/review"
"$painter" "$work/bitmaps" --review "$work/review"
status=0
for name in background large_dot small_dot led bypass about; do
  made="$work/bitmaps/$name.bmp"
  if [ ! -f "$made" ]; then echo "missing $name.bmp"; status=1; continue; fi
  if [ "$(head -c 2 "$made")" != BM ]; then echo "$name.bmp is not a BMP file"; status=1; fi
  if [ "$(stat -c %s "$made")" != "$(stat -c %s "$resources/$name.bmp")" ]; then
    echo "$name.bmp is $(stat -c %s "$made") bytes, the committed one $(stat -c %s "$resources/$name.bmp")"
    status=1
  fi
done
for name in layout editor about; do
  [ -s "$work/review/$name.png" ] || { echo "missing review picture $name.png"; status=1; }
done
exit $status
