#!/usr/bin/env bash
# The real program under Xvfb, checked from outside, on what the reader types and how the session can end
# without a move to another section: a second start on the same book hands over to the first, and fails
# by name on a first that does not answer; the main window destroyed from outside ends the reader; SIGTERM and
# SIGHUP right after typing, and SIGKILL two seconds after, leave the typed note in the book; a bookmark
# added is in the settings file two seconds later, without a close. Exit 77 only where Xvfb cannot start.
set -u
program="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../e2e/xsession.sh"

book="$work/data/velluna/velluna.mdb"
ini="$work/config/velluna/velluna.ini"
mkdir -p "$(dirname "$book")"
"$makebook" "$here/../e2e/e2ebook.txt" "$book" >"$work/makebook.log" 2>&1 || fail "makebook: $(cat "$work/makebook.log")"
sql() { sqlite3 "file:$book?mode=ro" "$1"; }

start_display

open_reader() {
  start_app "$program"
  main="$(wait_window 'Lumivane - Section: .*')"
  wait_title "$main" "Lumivane - Section: I  pp.3-5"
  wait_active "$main"
}

# wait_note ID TEXT: the book holds TEXT as the note of section ID within a few seconds.
wait_note() {
  local _
  for _ in $(seq 1 "$polls"); do
    [ "$(sql "SELECT note FROM tblMain WHERE ID = $1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "section $1 holds '$(sql "SELECT note FROM tblMain WHERE ID = $1")', not '$2'"
}

# A second start on the same book: the first comes to the front, the second ends at once with 0.
open_reader
first_pid="$app_pid"
xdotool windowminimize "$main"
for _ in $(seq 1 "$polls"); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] || break
  sleep 0.1
done
(
  cd "$work/home" || exit 1
  exec env -u QT_QPA_PLATFORM -u SESSION_MANAGER HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none" XDG_RUNTIME_DIR="$work/run" \
    QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 timeout 20 "$program"
) >>"$work/app.log" 2>&1
second=$?
[ "$second" -eq 0 ] || fail "the second start ended with status $second"
wait_active "$main"
[ "$(xdotool search --onlyvisible --name '^Lumivane - Section: .*$' | wc -l)" -eq 1 ] || fail "more than one main window"
kill -0 "$first_pid" 2>/dev/null || fail "the first reader ended"
echo "PASS: a second start hands over to the reader that has the book"

# second_start LOG: a later start on the same book, as a reader makes it, in the background; its output to LOG.
second_start() {
  (
    cd "$work/home" || exit 1
    exec env -u QT_QPA_PLATFORM -u SESSION_MANAGER HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
      XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none" XDG_RUNTIME_DIR="$work/run" \
      QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 timeout 60 "$program"
  ) >"$1" 2>&1 &
  second_pid=$!
}

# A reader that does not answer (stopped here): the later start says so, naming it, and fails.
trap 'kill -CONT "$first_pid" 2>/dev/null; stop_session' EXIT
kill -STOP "$first_pid"
second_start "$work/second.log"
box="$(wait_window 'Lumivane')"
wait_active "$box"
keys Return
wait "$second_pid"
second=$?
kill -CONT "$first_pid"
trap stop_session EXIT
[ "$second" -eq 1 ] ||
  fail "the second start on a reader that does not answer ended with status $second: $(cat "$work/second.log")"
grep -q "process $first_pid), which does not answer" "$work/second.log" ||
  fail "the second start did not name the reader that does not answer: $(cat "$work/second.log")"
wait_active "$main"
echo "PASS: a second start on a reader that does not answer says so and ends with status 1"

# The main window destroyed from outside: the reader ends as on SIGTERM, keeping the note and the settings.
keys Tab ctrl+Home ctrl+shift+End
type_text "Kept though the window went."
rm -f "$ini"
xdotool windowclose "$main"
wait_exit
wait_note 1 "Kept though the window went."
[ -f "$ini" ] || fail "the window destroyed: the settings were not written"
echo "PASS: a reader whose window is destroyed from outside ends, keeping the note and the settings"
open_reader
first_pid="$app_pid"

# A note typed and not moved away from, then the session ends by a signal: it is in the book.
for signal in TERM HUP; do
  keys Tab ctrl+Home ctrl+shift+End
  type_text "Kept at $signal."
  kill -"$signal" "$app_pid"
  wait_exit
  wait_note 1 "Kept at $signal."
  [ -f "$ini" ] || fail "SIG$signal: the settings were not written"
  echo "PASS: SIG$signal right after typing keeps the note and the settings"
  open_reader
done

# Killed outright two seconds after the last key: the note was written as it was typed.
keys Tab ctrl+Home ctrl+shift+End
type_text "Kept though killed."
sleep 2
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
wait_note 1 "Kept though killed."
[ "$(sql 'PRAGMA integrity_check')" = "ok" ] || fail "the book is damaged after the kill"
echo "PASS: SIGKILL two seconds after typing keeps the note"

# The lock the killed reader left is taken over at once; a bookmark is written when it is made.
open_reader
keys ctrl+a
add="$(wait_window 'Add BookMark to Section: I, page 3')"
wait_active "$add"
type_text "Morning bookmark"
keys Return
wait_gone 'Add BookMark to Section: I, page 3'
sleep 2
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
grep -q '^BookMarkText0=Morning bookmark' "$ini" || fail "the bookmark is not in the settings file: $(grep -i bookmarktext0 "$ini")"
echo "PASS: a bookmark outlives a kill two seconds after it was added"

open_reader
keys ctrl+x
wait_exit
echo "PASS: the book opens again after the kills"
