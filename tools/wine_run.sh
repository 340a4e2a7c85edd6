#!/usr/bin/env bash
# Runs a Windows test program under Wine in a private prefix beside the build tree, and exits with the
# program's own exit code. A 32-bit program runs in a 32-bit prefix, a 64-bit one in a 64-bit prefix: the
# program's own header says which. Usage: wine_run.sh [--display] PROGRAM.exe [ARGS...]
# --display runs it in a virtual X server of its own (and a prefix of its own, so its Wine server never outlives
# that display while other tests still use it); without it no display is used at all.
set -uo pipefail

display=0
if [ "${1:-}" = "--display" ]; then display=1; shift; fi
program=$1
shift

# The build tree is the nearest folder above the program that holds a CMakeCache.txt.
root=$(cd "$(dirname "$program")" && pwd)
while [ "$root" != / ] && [ ! -f "$root/CMakeCache.txt" ]; do root=$(dirname "$root"); done
[ -f "$root/CMakeCache.txt" ] || { echo "wine_run.sh: no build tree above $program" >&2; exit 2; }

# The machine field of the program's PE header: 0x8664 for x86-64, 0x14c for 32-bit x86.
pe_offset=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
machine=$(od -An -tx2 -j$((pe_offset + 4)) -N2 "$program" | tr -d ' ')
case "$machine" in
  8664) arch=win64 ;;
  014c) arch=win32 ;;
  *) echo "wine_run.sh: $program is no x86 Windows program (machine '$machine')" >&2; exit 2 ;;
esac

# Debian's `wine` is the 32-bit loader, which hands a 64-bit program on through start.exe and ShellExecuteEx (an
# extra process, and one that now and then fails to start it on a busy machine): a 64-bit program is given to
# the 64-bit loader itself.
wine=wine
if [ $arch = win64 ]; then
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  [ -x "$wine" ] || { echo "wine_run.sh: no 64-bit Wine loader (install wine64)" >&2; exit 2; }
  export WINELOADER=$wine
fi

# No Mono or Gecko is installed, and no menu entries are written into the home folder.
export WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ $display = 1 ]; then export WINEPREFIX=$root/wine/display; else export WINEPREFIX=$root/wine/plain; fi
unset DISPLAY

# Making a prefix takes seconds of processor time (a 64-bit one more than twice a 32-bit one's), so a tree makes
# one, wine/base, never run in itself, and each prefix the tests run in is a copy of it: its files linked, which
# costs neither time nor space, but for the registry files, which are copied since the Wine server rewrites
# them. The first test to arrive makes them; the others wait for it. Without a window manager, destroying a
# top-level window stalls for seconds unless Wine draws its own virtual desktop, hence the two keys; the server
# is stopped at once, which saves them.
mkdir -p "$root/wine"
exec 9>"$WINEPREFIX.lock"
flock -w 240 9 || { echo "wine_run.sh: waited 4 min for $WINEPREFIX.lock" >&2; exit 2; }
if [ ! -f "$WINEPREFIX/.resonance-ready" ]; then
  base=$root/wine/base
  exec 8>"$base.lock"
  flock -w 240 8 || { echo "wine_run.sh: waited 4 min for $base.lock" >&2; exit 2; }
  if [ ! -f "$base/.resonance-base" ]; then
    rm -rf "$base"
    if ! WINEPREFIX=$base "$wine" wineboot -i >"$base.log" 2>&1; then
      echo "wine_run.sh: wineboot could not make $base (see $base.log)" >&2
      exit 2
    fi
    WINEPREFIX=$base "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    WINEPREFIX=$base "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    WINEPREFIX=$base wineserver -k
    WINEPREFIX=$base wineserver -w
    touch "$base/.resonance-base"
  fi
  flock -u 8
  exec 8>&-
  rm -rf "$WINEPREFIX"
  cp -al "$base" "$WINEPREFIX" || { echo "wine_run.sh: could not copy $base" >&2; exit 2; }
  for registry in "$base"/*.reg; do
    cp --remove-destination -p "$registry" "$WINEPREFIX/" || exit 2
  done
  touch "$WINEPREFIX/.resonance-ready"
fi
[ $display = 1 ] || flock -u 9

xvfb=
if [ $display = 1 ]; then
  # Xvfb writes the number of the display it found free, and a newline, once it is ready for clients.
  number_file=$WINEPREFIX.display
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>/dev/null 9>&- &
  xvfb=$!
  for _ in $(seq 200); do
    [ "$(wc -l <"$number_file")" -gt 0 ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  number=$(head -n 1 "$number_file")
  if [ -z "$number" ]; then
    echo "wine_run.sh: Xvfb did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 2
  fi
  export DISPLAY=:$number
fi

# Debian's wineserver command starts the prefix's server with -p0: it shuts down the moment the last Windows
# process of the prefix ends, and a client of the next test that arrives during that shutdown is refused ("a wine
# server seems to be running, but I cannot connect to it") or dropped as it starts ("recvmsg: Connection reset
# by peer"). With tests of a second or less each, ending and starting side by side, that happened about once in
# ten runs of a suite. So the server is started here, before the program, to stay 30 s after its last client:
# within a suite it never shuts down between tests. If one runs already (started here too), this does nothing.
wineserver -p30 </dev/null >/dev/null 2>&1 9>&-
# Wine's race remains where a client arrives just as that server, idle for 30 s, ends; the program has not
# started then, so it is simply started again, and the retry noted in wine/retried.log. A test program that failed
# without writing a byte to either stream never reached its main (every test prints its first line there): Wine
# lost it before it ran, now and then under a busy suite, and it too is started again.
errors=$(mktemp "$root/wine/stderr.XXXXXX")
output=$(mktemp "$root/wine/stdout.XXXXXX")
for attempt in $(seq 10); do
  "$wine" "$program" "$@" </dev/null >"$output" 2>"$errors"
  rc=$?
  [ $rc -ne 0 ] || break
  if ! grep -qE 'wine server seems to be running, but I cannot connect|wine client error:.*recvmsg: Connection reset by peer' "$errors" &&
     { [ -s "$output" ] || [ -s "$errors" ]; }; then
    break
  fi
  echo "$(date '+%F %T') $program: exit $rc, $(head -n 1 "$errors" | grep . || echo 'nothing written')" >>"$root/wine/retried.log"
  [ "$attempt" -lt 10 ] && sleep 1
done
cat "$output"
cat "$errors" >&2
rm -f "$output" "$errors"

if [ $display = 1 ]; then
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
fi
exit $rc
