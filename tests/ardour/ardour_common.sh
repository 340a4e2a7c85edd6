# The steps both Ardour tests take, one for each plug-in edition; sourced, not run.
#
#   . ardour_common.sh
#   require_tools TOOL...; make_work_folder NAME
#   build_session CHECK_TOOL SESSION_SCRIPT ARGS...; render_session
#
# Every Ardour call runs under `timeout` with its own cache and configuration folders, one session
# per process. On failure it prints what Ardour said.

require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "FAIL: $tool is missing; install Ardour with: tools/deps.sh test" >&2
      exit 1
    fi
  done
}

# A fresh folder in $work, removed when the test ends, with Ardour's cache and configuration in it,
# so that what Ardour found on earlier runs or on this machine plays no part.
make_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
  mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
}

fail() {
  echo "FAIL: $1" >&2
  if [ $# -gt 1 ]; then
    echo "---- what Ardour said ----" >&2
    cat "$2" >&2
    echo "--------------------------" >&2
  fi
  exit 1
}

# The session: the region, then Ardour builds the session, checking what it sees on the way. The
# session script takes the session folder, the region, its length and the session's, then ARGS.
# Sets region, region_frames, session_frames and session.
build_session() {
  local check_tool=$1 session_script=$2
  shift 2
  region=$work/region.wav
  region_frames=$("$check_tool" signal "$region") || fail "could not write the region"
  session_frames=$((region_frames + 72000))  # and 1.5 s of the strings ringing
  session=$work/render
  timeout "${ardour_timeout:-120}" stdbuf -oL ardour7-lua "$session_script" "$session" "$region" \
    "$region_frames" "$session_frames" "$@" >"$work/session.log" 2>&1
  local status=$?
  grep -q '^session ready$' "$work/session.log" ||
    fail "building the session in ardour7-lua failed (exit status $status)" "$work/session.log"
}

# Render the session range through the master bus, as 32-bit float, into $rendered. Each Ardour call here runs
# at most ardour_timeout seconds (120 unless the test sets it).
#
# Now and then, on a busy machine, Ardour 7.3's export stops before its first frame and never goes on: its export
# waits on the butler, and the butler on a lock of Ardour's own transport work, with no plug-in code on any
# thread's stack. Such an export has not printed "Exporting Audio" within export_start_limit seconds; it is ended
# and started again, at most twice, and the retry is said on standard error.
export_start_limit=120
render_session() {
  rendered=$work/ardour.wav
  local attempt tenths export_pid
  for attempt in 1 2 3; do
    rm -f "$rendered"
    timeout "${ardour_timeout:-120}" ardour7-export -b float -o "$rendered" "$session" render >"$work/export.log" 2>&1 &
    export_pid=$!
    for ((tenths = 0; tenths < export_start_limit * 10; ++tenths)); do
      kill -0 "$export_pid" 2>/dev/null && ! grep -q 'Exporting Audio' "$work/export.log" || break
      sleep 0.1
    done
    if kill -0 "$export_pid" 2>/dev/null && ! grep -q 'Exporting Audio' "$work/export.log"; then
      kill "$export_pid" 2>/dev/null
      wait "$export_pid" 2>/dev/null
      echo "ardour7-export had not begun after ${export_start_limit} s (attempt $attempt of 3): started again" >&2
      continue
    fi
    wait "$export_pid" || fail "ardour7-export failed or timed out" "$work/export.log"
    [ -s "$rendered" ] || fail "ardour7-export wrote no file" "$work/export.log"
    return 0
  done
  fail "ardour7-export never began its export in three attempts" "$work/export.log"
}
