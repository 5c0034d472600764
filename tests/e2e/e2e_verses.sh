#!/usr/bin/env bash
# A book of 31,102 verses ("Genesis 1:1" to "Revelation 22:21" style) opened by name under Xvfb and
# openbox, by keys only: the page exported with each verse's numeral on its line, a find, a selection
# from the numeral line over the verse made a highlight (it must hold the verse's own words alone), View,
# Section Numerals in Text switched off and kept for the book over a new start, and Print Preview.
# Checked from outside: the exported files, the highlight in the book, the settings file.
# Exit 77 (skipped) only where Xvfb cannot start.
set -u
program="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xsession.sh"

start_display

# Verse n: chapter (n-1)/100+1, verse (n-1)%100+1, named Genesis, Psalms or Revelation by where it falls;
# on page 1 + (n-1)*1056/31101. Verse 20000 alone holds the word "lamp".
book="$work/home/verses.mdb"
awk 'BEGIN {
  for (n = 1; n <= 31102; n++) {
    name = n <= 5000 ? "Genesis" : (n >= 30000 ? "Revelation" : "Psalms")
    body = n == 20000 ? "The lamp of verse 20000 burns." : "Verse " n " of the book."
    printf "== \"%s %d:%d\" %d\n%s\n", name, int((n - 1) / 100) + 1, (n - 1) % 100 + 1, 1 + int((n - 1) * 1056 / 31101), body
  }
}' >"$work/verses.txt"
"$makebook" "$work/verses.txt" "$book" >/dev/null || fail "makebook could not build the verses"
lamp_page=$(( 1 + (20000 - 1) * 1056 / 31101 ))
lamp_end=$(( 1 + (20003 - 1) * 1056 / 31101 ))
lamp_title="verses - Section: Psalms 200:100  p.$lamp_page"
[ "$lamp_end" = "$lamp_page" ] || lamp_title="verses - Section: Psalms 200:100  pp.$lamp_page-$lamp_end"

printf '#!/bin/sh\nexec "%s" "%s"\n' "$program" "$book" >"$work/named.sh"
chmod +x "$work/named.sh"

# export_page FILE: File, Export to Text File (Ctrl+T) through the real save dialog.
export_page() {
  keys ctrl+t
  local save
  save="$(wait_window 'Save current page as text')"
  wait_active "$save"
  keys ctrl+a
  type_text "$1"
  keys Return
  wait_gone 'Save current page as text'
  wait_active "$main"
  for _ in $(seq 1 "$polls"); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "no exported file at $1"
}

start_app "$work/named.sh"
main="$(wait_window 'verses - Section: .*')"
wait_title "$main" "verses - Section: Genesis 1:1  p.1"
wait_active "$main"
export_page "$work/home/first.txt"

# Into the find box (Tab from the page pane passes the note pane); Enter finds verse 20000 and leaves the
# focus in the page pane. The numeral line and the verse's line selected there, Edit, Highlight (Ctrl+M).
keys Tab Tab
type_text lamp
keys Return
wait_title "$main" "$lamp_title"
keys ctrl+Home shift+Down shift+End ctrl+m
made=""
for _ in $(seq 1 "$polls"); do
  made="$(sqlite3 "file:$book?mode=ro" "SELECT count(*) FROM tblMainHighlightPiece" 2>/dev/null)"
  [ "$made" = 1 ] && break
  sleep 0.1
done
[ "$made" = 1 ] || fail "Ctrl+M made no highlight"
export_page "$work/home/lamp.txt"

# View, Section Numerals in Text, from the menu bar (Alt alone, as Alt+F is the find's First): its access
# key N is the Note Window's too, so the second N reaches it.
keys alt
keys v
keys n n Return
export_page "$work/home/plain.txt"
keys ctrl+x
wait_exit

# Started again on the book: the choice is the book's, and the page reads without numerals.
start_app "$work/named.sh"
main="$(wait_window 'verses - Section: .*')"
wait_title "$main" "$lamp_title"
wait_active "$main"
export_page "$work/home/again.txt"

# File, Print Preview opens on the page and closes with Esc.
keys alt
keys f v
preview="$(wait_window 'Print Preview')"
wait_active "$preview"
keys Escape
wait_gone 'Print Preview'
wait_active "$main"
keys ctrl+x
wait_exit

# --- from outside
crlf=$'\r\n'
expect_file() { # FILE EXPECTED WHAT
  local got
  got="$(cat "$1"; printf x)"
  [ "$got" = "$2x" ] || fail "$3: the file holds $(od -c "$1" | head -n 8)"
}
expect_file "$work/home/first.txt" \
  "verses - Section: Genesis 1:1  p.1${crlf}${crlf}Genesis 1:1${crlf}Verse 1 of the book.${crlf}${crlf}Genesis 1:2${crlf}Verse 2 of the book.${crlf}${crlf}Genesis 1:3${crlf}Verse 3 of the book.${crlf}${crlf}${crlf}${crlf}" \
  "the first page was not exported with its numerals"
lamp_text="The lamp of verse 20000 burns.${crlf}${crlf}"
rest_text="Verse 20001 of the book.${crlf}${crlf}"
last_text="Verse 20002 of the book.${crlf}${crlf}"
expect_file "$work/home/lamp.txt" \
  "${lamp_title}${crlf}${crlf}Psalms 200:100${crlf}${lamp_text}Psalms 201:1${crlf}${rest_text}Psalms 201:2${crlf}${last_text}${crlf}${crlf}" \
  "the found page was not exported with its numerals"
expect_file "$work/home/plain.txt" "${lamp_title}${crlf}${crlf}${lamp_text}${rest_text}${last_text}${crlf}${crlf}" \
  "with the numerals off the page still had them"
cmp -s "$work/home/plain.txt" "$work/home/again.txt" || fail "the next start did not keep the numerals off"

highlight="$(sqlite3 "file:$book?mode=ro" "SELECT sectionId, startAt, endAt, quote FROM tblMainHighlightPiece")"
[ "$highlight" = "20000|0|30|The lamp of verse 20000 burns." ] ||
  fail "the highlight over the numeral line and verse 20000 is '$highlight', not the verse's words alone"

ini="$work/config/velluna/velluna.ini"
group="$(grep -m 1 '^\[Book .*verses\.mdb\]$' "$ini")" || fail "the settings file has no group for the book: $(cat "$ini")"
kept="$(awk -v group="$group" '/^\[/ { inside = ($0 == group); next } inside && /^NumeralsInText=/ { print substr($0, 16) }' "$ini" | tr -d '\r')"
[ "$kept" = "False" ] || fail "the book's group keeps NumeralsInText='$kept'"
grep -q '^NumeralsInText' <(awk '/^\[Settings\]/ { inside = 1; next } /^\[/ { inside = 0 } inside' "$ini") &&
  fail "the default book's [Settings] took the other book's choice"
echo "PASS"
