#!/usr/bin/env bash
# Two clones of the last commit, in folders of different names and depths, each build `make dist` one after
# the other, under different umasks and time zones: every release file must be the same byte for byte.
# Only what is committed is cloned.
#
#   reproducible_test.sh SOURCE_DIR [JOBS]
set -uo pipefail

source_dir=$(cd "$1" && pwd)
jobs=${2:-4}
work=$(mktemp -d "${TMPDIR:-/tmp}/resonance-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

commit=$(git -C "$source_dir" rev-parse HEAD)
[ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] ||
  echo "note: $source_dir has uncommitted changes; they are not part of this check"
first=$work/a/resonance
second=$work/elsewhere/deeper/resonance-second
builds=()
for clone in "$first" "$second"; do
  git clone -q --no-local "$source_dir" "$clone" && git -C "$clone" checkout -q "$commit" ||
    { echo "FAIL: could not clone $source_dir"; exit 1; }
done

# The tests and benchmarks are left out: they are not part of the release files.
build() {
  local clone=$1 mask=$2 zone=$3
  echo "-- make dist in $clone (umask $mask, TZ=$zone)"
  local start=$SECONDS
  (umask "$mask" && cd "$clone" && TZ=$zone env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make dist JOBS="$jobs" CMAKE_ARGS="-DRESONANCE_TESTS=OFF -DRESONANCE_BENCHMARKS=OFF") \
    >"$clone.log" 2>&1 || { echo "FAIL: make dist in $clone:"; tail -30 "$clone.log"; exit 1; }
  echo "   $((SECONDS - start)) s"
}
build "$first" 022 UTC
sleep 2
build "$second" 002 America/New_York

status=0
files_first=$(cd "$first/dist" && ls)
files_second=$(cd "$second/dist" && ls)
[ "$files_first" = "$files_second" ] ||
  { echo "FAIL: the two builds made different files:"; diff <(echo "$files_first") <(echo "$files_second"); status=1; }
for f in $files_first; do
  if cmp -s "$first/dist/$f" "$second/dist/$f"; then
    printf '%10d  %s  %s\n' "$(stat -c %s "$first/dist/$f")" "$(sha256sum <"$first/dist/$f" | cut -c1-64)" "$f"
  else
    echo "FAIL: $f differs between the two builds"
    status=1
  fi
done
[ $status -eq 0 ] && echo "the release files of $commit are reproducible"
exit $status
