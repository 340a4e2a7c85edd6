#!/usr/bin/env bash
# The bitmap painter paints the committed pictures again, byte for byte: the six BMP files at 100 % and the PNG
# files of the larger sets (150 % and 200 %), each at its scaled size, and its three review pictures.
# Usage: painter_test.sh PAINTER RESOURCES_DIR WORK_DIR
set -euo pipefail
painter=$1 resources=$2 work=$3
rm -rf "$work"
mkdir -p "$work/bitmaps" "$work/review"
"$painter" "$work/bitmaps" --review "$work/review"
status=0
for name in background large_dot small_dot led bypass about; do
  for file in "$name.bmp" "${name}_150.png" "${name}_200.png"; do
    made="$work/bitmaps/$file"
    if [ ! -f "$made" ]; then echo "missing $file"; status=1; continue; fi
    cmp -s "$made" "$resources/$file" || { echo "$file differs from the committed one (make resources)"; status=1; }
  done
done
for name in layout editor about; do
  [ -s "$work/review/$name.png" ] || { echo "missing review picture $name.png"; status=1; }
done
exit $status
