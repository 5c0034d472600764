#!/usr/bin/env bash
# The real program under Xvfb: a note typed into the note pane, the page turned, the program killed
# with SIGKILL, started again: the book is sound, the note is in it and the program opens it as before.
# Exit 77 (skipped) only where Xvfb cannot start.
set -u
program="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../e2e/xsession.sh"

book="$work/data/velluna/velluna.mdb"
mkdir -p "$(dirname "$book")"
"$makebook" "$here/../e2e/e2ebook.txt" "$book" >"$work/makebook.log" 2>&1 || fail "makebook: $(cat "$work/makebook.log")"
sql() { sqlite3 "file:$book?mode=ro" "$1"; }

start_display
start_app "$program"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  pp.3-5"
wait_active "$main"

# The note pane is the next stop after the page pane; the note goes to section I when the page turns.
keys Tab
type_text "Written before the kill."
keys F5
goto="$(wait_window 'Go to page\.\.\.')"
wait_active "$goto"
keys ctrl+a
type_text "8"
keys Return
wait_gone 'Go to page\.\.\.'
wait_title "$main" "Lumivane - Section: VI  pp.8-12"

kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""

[ "$(sql 'PRAGMA integrity_check')" = "ok" ] || fail "the book is damaged after the kill: $(sql 'PRAGMA integrity_check')"
[ "$(sql 'SELECT note FROM tblMain WHERE ID = 1')" = "Written before the kill." ] ||
  fail "the book holds '$(sql 'SELECT note FROM tblMain WHERE ID = 1')' as the note of section I"

start_app "$program"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  pp.3-5"
wait_active "$main"
keys ctrl+x
wait_exit
[ "$(sql 'SELECT note FROM tblMain WHERE ID = 1')" = "Written before the kill." ] || fail "the note was lost on the second start"
[ "$(sql 'SELECT count(*) FROM tblMain WHERE ID <> 1 AND length(note) > 1')" = 0 ] || fail "notes were written to other sections"
echo "PASS: the note typed before the kill is in the book and the program opens it again"
