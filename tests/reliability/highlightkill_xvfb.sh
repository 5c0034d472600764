#!/usr/bin/env bash
# The real program under Xvfb, by keys: words selected on the page with Shift and the arrows, Edit,
# Highlight (Ctrl+M), the program killed with SIGKILL a second later, started again: the book is sound,
# the highlight is in it, and the page paints it (ImageMagick's import takes the window's picture).
# Exit 77 (skipped) only where Xvfb cannot start.
set -u
program="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../e2e/xsession.sh"
command -v import >/dev/null || fail "ImageMagick's import is not installed (scripts/setup.sh installs it)"

book="$work/data/velluna/velluna.mdb"
mkdir -p "$(dirname "$book")"
"$makebook" "$here/../e2e/e2ebook.txt" "$book" >"$work/makebook.log" 2>&1 || fail "makebook: $(cat "$work/makebook.log")"
sql() { sqlite3 "file:$book?mode=ro" "$1" 2>/dev/null; }

# How many pixels of the window's picture have more red than green: the default colours are white text
# on blue, whose every mix has as much of both, so only a highlight of the first colour (yellow, blended
# into the blue) paints them.
highlight_pixels() {
  import -window "$1" "$work/shot.png" || fail "import could not take the window's picture"
  convert "$work/shot.png" -fx 'r > g + 0.03 ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}

start_display
start_app "$program"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  pp.3-5"
wait_active "$main"
sleep 1
before="$(highlight_pixels "$main")"

# The page pane has the focus at the start: its first line selected by keys, then Ctrl+M.
keys ctrl+Home shift+End ctrl+m
made=""
for _ in $(seq 1 50); do
  made="$(sql 'SELECT count(*) FROM tblMainHighlightPiece')"
  [ "$made" = 1 ] && break
  sleep 0.1
done
[ "$made" = 1 ] || fail "Ctrl+M made no highlight in the book (pieces: '$made')"
sleep 1
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""

[ "$(sql 'PRAGMA integrity_check')" = "ok" ] || fail "the book is damaged after the kill: $(sql 'PRAGMA integrity_check')"
piece="$(sql 'SELECT p.sectionId, p.startAt, p.endAt, p.quote, h.colour FROM tblMainHighlightPiece p JOIN tblMainHighlight h ON h.ID = p.highlight')"
[ "$piece" = "1|0|44|The first section opens the book of morning.|0" ] || fail "the book holds the highlight '$piece', not the first line in the first colour"

start_app "$program"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  pp.3-5"
wait_active "$main"
sleep 1
after="$(highlight_pixels "$main")"
[ "$after" -gt $((before + 200)) ] ||
  fail "the highlight is not painted after the restart ($after pixels of the highlight, $before before it was made)"
keys ctrl+x
wait_exit
[ "$(sql 'SELECT count(*) FROM tblMainHighlight')" = 1 ] || fail "the highlight was lost or doubled on the second start"
echo "PASS: the highlight made a second before the kill is in the book and painted on the next start ($before -> $after pixels of the highlight)"
