#!/usr/bin/env bash
# Installs the program into a scratch prefix with a small book as its read-only system copy, and drives
# it under Xvfb and openbox by keys only, as a reader would: caption, Go to page, sections per page,
# find, query and UnQuery, a note, a bookmark, an export through the real save dialog, Ctrl+X. Then
# checks from outside what it left behind, starts it again and sees the bookmark and settings return.
# Exit 77 (skipped) only where Xvfb cannot start.
set -u
build="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xsession.sh"

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed: $(cat "$work/install.log")"
system_book="$prefix/share/velluna/velluna.mdb"
rm -f "$system_book"
"$makebook" "$here/e2ebook.txt" "$system_book" || fail "makebook could not build the fixture book"
chmod 444 "$system_book"
cp "$system_book" "$work/pristine.mdb"
program="$prefix/bin/lumivane"
export APP_DATA_DIRS="$prefix/share"

# Root writes through permission bits, so the system copy is made truly read-only by a private
# read-only bind where the kernel allows one; the program must then copy it to the reader's folder.
wrapper=()
if unshare -m sh -c "mount --bind -o ro '$prefix/share/velluna' '$prefix/share/velluna'" 2>/dev/null; then
  wrapper=(unshare -m sh -c "mount --bind -o ro '$prefix/share/velluna' '$prefix/share/velluna' && exec \"\$0\"")
  user_book="$work/data/velluna/velluna.mdb"
else
  echo "note: no private read-only mount here; the system copy is used in place and the first-start copy is not checked"
  user_book="$system_book"
fi

start_display
start_app "$program" "${wrapper[@]}"

main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  pp.3-5"
wait_active "$main"

# Tools, Goto Page (F5): page 8 begins section VI. The page shown in the box is selected on opening,
# so the number typed replaces it.
keys F5
goto="$(wait_window 'Go to page\.\.\.')"
wait_active "$goto"
type_text 8
keys Return
wait_gone 'Go to page\.\.\.'
wait_title "$main" "Lumivane - Section: VI  pp.8-12"
wait_active "$main"

# View, Sections per page, 1 (Shift+F1): the page keeps its first section.
keys shift+F1
wait_title "$main" "Lumivane - Section: VI  pp.8-9"

# Into the find box (Tab from the page pane passes the note pane), then Enter presses Next.
keys Tab Tab
type_text patience
keys Return
wait_title "$main" "Lumivane - Section: VIII  pp.10-12"

# The find left the focus in the page pane; the note pane is next.
keys Tab
type_text "Patience bears fruit."
keys F5
goto="$(wait_window 'Go to page\.\.\.')"
wait_active "$goto"
keys ctrl+a
type_text 4
keys Return
wait_gone 'Go to page\.\.\.'
wait_title "$main" "Lumivane - Section: III  pp.4-5"
wait_active "$main"

# Query (Alt+Q) for sections III and V, the count message, then a bookmark on the first found.
keys alt+q
query="$(wait_window 'Query to view only certain paragraphs')"
wait_active "$query"
# The dialog opens in its first term box.
type_text "silver lamp"
keys Return
count="$(wait_window 'Lumivane')"
wait_active "$count"
keys Return
wait_gone 'Query to view only certain paragraphs'
wait_title "$main" "Lumivane - Section: III  p.4"
wait_active "$main"

keys ctrl+a
add="$(wait_window 'Add BookMark to Section: III, page 4')"
wait_active "$add"
type_text "The silver lamp"
keys Return
wait_gone 'Add BookMark to Section: .*'
wait_active "$main"

# UnQuery (Alt+U): the whole book from its first section, one section a page.
keys alt+u
wait_title "$main" "Lumivane - Section: I  p.3"

# Query again: the last terms are in the box, selected, so the word typed replaces them.
keys alt+q
query="$(wait_window 'Query to view only certain paragraphs')"
wait_active "$query"
type_text patience
keys Return
count="$(wait_window 'Lumivane')"
wait_active "$count"
keys Return
wait_gone 'Query to view only certain paragraphs'
wait_title "$main" "Lumivane - Section: VI  p.8"
wait_active "$main"
keys alt+u
wait_title "$main" "Lumivane - Section: I  p.3"

# File, Export to Text File (Ctrl+T) through the real save dialog.
export_file="$work/home/first page.txt"
keys ctrl+t
save="$(wait_window 'Save current page as text')"
wait_active "$save"
keys ctrl+a
type_text "$export_file"
keys Return
wait_gone 'Save current page as text'
wait_active "$main"

# Find Your Note (Ctrl+Y): the word typed goes into "Find what", and Enter finds the note of section VIII.
keys ctrl+y
notes="$(wait_window 'Search Notes')"
wait_active "$notes"
type_text fruit
keys Return
wait_title "$main" "Lumivane - Section: VIII  pp.10-12"
keys alt+c
wait_gone 'Search Notes'
wait_active "$main"

keys ctrl+x
wait_exit

# --- from outside: the titles, the exported bytes, the settings file and the note in the book.
for title in "Lumivane - Section: I  pp.3-5" "Go to page..." "Lumivane - Section: VI  pp.8-12" \
  "Lumivane - Section: VI  pp.8-9" "Lumivane - Section: VIII  pp.10-12" "Lumivane - Section: III  pp.4-5" \
  "Query to view only certain paragraphs" "Lumivane" "Lumivane - Section: III  p.4" \
  "Add BookMark to Section: III, page 4" "Lumivane - Section: I  p.3" "Save current page as text" "Search Notes"; do
  grep -qxF -- "$title" "$titles_seen" || fail "the title '$title' was never seen"
done

[ -f "$export_file" ] || fail "no exported file at $export_file"
printf 'Lumivane - Section: I  p.3\r\n\r\nThe first section opens the book of morning.\r\n\r\n\r\n\r\n' >"$work/expected.txt"
cmp "$export_file" "$work/expected.txt" ||
  { od -c "$export_file" | head -20; fail "the exported file's bytes differ from the page shown"; }

ini="$work/config/velluna/velluna.ini"
[ -f "$ini" ] || fail "no settings file at $ini"
setting() { sed -n "s/^$1=//Ip" "$ini" | tr -d '\r' | head -n 1; }
for pair in "ParagraphsPerPage=1" "ViewNote=True" "NoteHeight=700" "FontName=Times New Roman" \
  "FontSize=12" "ForeColor=16777215" "BackColor=16711680" "BookMarkText0=The silver lamp" \
  "BookMarkSection0=III" "BookMarkPage0=4" "BookMarkID0=3" "BookMarkText1=" "BookMarkID9="; do
  key="${pair%%=*}"
  grep -qi "^$key=" "$ini" || fail "the settings file has no key $key"
  [ "$(setting "$key")" = "${pair#*=}" ] || fail "the settings file holds $key=$(setting "$key"), not ${pair#*=}"
done

[ -f "$user_book" ] || fail "the read-only system book was not copied to $user_book"
note="$(sqlite3 "file:$user_book?mode=ro" "SELECT note FROM tblMain WHERE ID = 8")"
[ "$note" = "Patience bears fruit." ] || fail "the book holds '$note' as the note of section VIII"
[ "$(sqlite3 "file:$user_book?mode=ro" "SELECT count(*) FROM tblMain WHERE ID <> 8 AND length(note) > 1")" = 0 ] ||
  fail "notes were written to other sections"
if [ "$user_book" != "$system_book" ]; then
  cmp -s "$system_book" "$work/pristine.mdb" || fail "the read-only system book was changed"
fi

[ "$(setting LastSectionID)" = 8 ] || fail "the settings file holds LastSectionID=$(setting LastSectionID), not 8"

# --- again: one section a page from the settings, where the reader left off, and the bookmark in the
# BookMark menu.
start_app "$program" "${wrapper[@]}"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: VIII  pp.10-12"
wait_active "$main"
keys alt+b Up Return
wait_title "$main" "Lumivane - Section: III  pp.4-5"
keys ctrl+x
wait_exit
[ "$(setting BookMarkText0)" = "The silver lamp" ] || fail "the bookmark did not survive the second run"
echo "PASS"
