# Sourced by the tests that drive the real program: a private X display with a window manager, the
# program started in a home of its own, and waits on what the windows show from outside.

work="$(mktemp -d)"
# Every wait ends as soon as what it waits for is there. Its ceiling only stops a test whose program hangs,
# so it is long: a machine under load makes a test slower, never failed (each poll is a tenth of a second).
polls=$(( ${E2E_WAIT_SECONDS:-90} * 10 ))
# makebook and the program keep their record of checked books here, not in the home of who runs the test.
export XDG_STATE_HOME="$work/state"
titles_seen="$work/titles.log"
: >"$titles_seen"

main_shell=$BASHPID

# fail MESSAGE: says what went wrong and what the program did, and ends the test. A wait_* whose answer is
# taken with $(...) runs in a subshell: there the message goes to the test's own output (not into the
# variable), and the test's main shell is told to end, so a failed wait can never pass for an answer.
fail() {
  if [ "$BASHPID" != "$main_shell" ]; then
    echo "FAIL: $*" >&2
    kill -USR1 "$main_shell"
    exit 1
  fi
  echo "FAIL: $*"
  report_failure
}

report_failure() {
  echo "--- titles seen:"; cat "$titles_seen"
  if [ -n "${DISPLAY:-}" ]; then
    echo "--- windows now:"; xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null
    # A picture of the screen at the failure, where the one running the test asked for it.
    [ -n "${E2E_SCREENSHOT:-}" ] && command -v import >/dev/null && import -window root "$E2E_SCREENSHOT" 2>/dev/null
  fi
  program_status
  [ -f "$work/app.log" ] && { echo "--- program output (standard output and error):"; cat "$work/app.log"; }
  exit 1
}
trap report_failure USR1

# How the program last started stands: running, or ended with a status or by a signal.
program_status() {
  [ -n "${app_pid:-}" ] || return 0
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "--- the program (process $app_pid) is still running"
    return 0
  fi
  wait "$app_pid" 2>/dev/null
  echo "--- the program (process $app_pid) $(ended_by $?)"
}

# ended_by STATUS: "ended with status 1", or "was ended by signal SEGV" for a status above 128.
ended_by() {
  if [ "$1" -gt 128 ]; then
    echo "was ended by signal $(kill -l $(($1 - 128)) 2>/dev/null || echo $(($1 - 128)))"
  else
    echo "ended with status $1"
  fi
}

stop_session() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap stop_session EXIT

# Skips (77) only where the X server itself cannot be had.
start_display() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh installs it)"
  # Two servers started at once may both be given one display number; the one that loses it ends after
  # naming it. So the server is started again until one keeps its display and answers on it.
  local attempt _
  for attempt in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1 "$polls"); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n 1 "$work/display")"
      kill -0 "$xvfb_pid" 2>/dev/null && xprop -root >/dev/null 2>&1 && break
    fi
    echo "note: Xvfb (attempt $attempt) did not keep a display: $(cat "$work/xvfb.log")"
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  if [ -z "$xvfb_pid" ]; then
    echo "SKIP: Xvfb did not start"
    exit 77
  fi
  mkdir -p "$work/home" "$work/config" "$work/data" "$work/run"
  chmod 700 "$work/run"
  HOME="$work/home" XDG_CONFIG_HOME="$work/wmconfig" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 "$polls"); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not take the display $DISPLAY: $(cat "$work/openbox.log"); Xvfb said: $(cat "$work/xvfb.log")"
}

# start_app PROGRAM [ENV=VALUE...]: the reader's own home, config and data folders, nothing inherited.
start_app() {
  local program="$1"
  shift
  (
    cd "$work/home" || exit 1
    exec env -u QT_QPA_PLATFORM -u SESSION_MANAGER HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
      XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="${APP_DATA_DIRS:-$work/none}" XDG_RUNTIME_DIR="$work/run" \
      QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$@" "$program"
  ) >>"$work/app.log" 2>&1 &
  app_pid=$!
}

note_title() {
  grep -qxF -- "$1" "$titles_seen" || echo "$1" >>"$titles_seen"
}

# wait_window PATTERN: the id of a visible window whose whole title matches the extended regex.
wait_window() {
  local id _
  for _ in $(seq 1 "$polls"); do
    id="$(xdotool search --onlyvisible --name "^($1)\$" 2>/dev/null | head -n 1)"
    if [ -n "$id" ]; then
      note_title "$(xdotool getwindowname "$id")"
      echo "$id"
      return 0
    fi
    [ -n "${app_pid:-}" ] && ! kill -0 "$app_pid" 2>/dev/null && fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no window titled '$1' appeared"
}

# wait_title ID TITLE: the window's title becomes exactly TITLE.
wait_title() {
  local name _
  for _ in $(seq 1 "$polls"); do
    name="$(xdotool getwindowname "$1" 2>/dev/null)"
    if [ "$name" = "$2" ]; then
      note_title "$name"
      return 0
    fi
    sleep 0.1
  done
  fail "the window's title is '$name', not '$2'"
}

# wait_gone PATTERN: no visible window matches any more.
wait_gone() {
  local _
  for _ in $(seq 1 "$polls"); do
    xdotool search --onlyvisible --name "^($1)\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$1' did not close"
}

# wait_active ID: the window manager has given the window the keyboard.
wait_active() {
  local _
  for _ in $(seq 1 "$polls"); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window '$(xdotool getwindowname "$1")' never became active"
}

keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 30 -- "$1"; }

wait_exit() {
  local _
  for _ in $(seq 1 "$polls"); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  wait "$app_pid"
  local status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program $(ended_by "$status")"
}
