#!/usr/bin/env bash
# Opens a book of another shape by name, as a reader does with `lumivane BOOK.mdb`, under Xvfb and
# openbox and by keys only: 1,189 chapters on pages 1 to 1057, in a folder whose name has a blank. Goes to
# page 1000 with Go to page, bookmarks it, and ends. Then checks from outside that the book's bookmark
# has a group of its own in the settings file while the default book's stay as they were, that the
# default book still opens without a name, and that a named book in a folder that cannot be written is
# refused (where a private read-only mount can be had). Exit 77 (skipped) only where Xvfb cannot start.
set -u
program="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xsession.sh"

start_display

# The default book where the reader looks first, with a bookmark of its own in [Settings].
mkdir -p "$work/data/velluna" "$work/config/velluna" "$work/home/my books"
"$makebook" "$here/e2ebook.txt" "$work/data/velluna/velluna.mdb" >/dev/null || fail "makebook could not build the default book"
ini="$work/config/velluna/velluna.ini"
printf '[Settings]\nParagraphsPerPage=1\nBookMarkText0=Default mark\nBookMarkSection0=I\nBookMarkPage0=3\nBookMarkID0=1\n' >"$ini"

# The chapters: "Genesis 1" to "Genesis 50", then "Chapter 51" on; section n on page 1 + (n-1)*1056/1188.
book="$work/home/my books/kjv.mdb"
awk 'BEGIN {
  for (n = 1; n <= 1189; n++) {
    name = n <= 50 ? "Genesis " n : "Chapter " n
    printf "== \"%s\" %d\nThe text of %s.\n", name, 1 + int((n - 1) * 1056 / 1188), name
  }
}' >"$work/chapters.txt"
"$makebook" "$work/chapters.txt" "$book" >/dev/null || fail "makebook could not build the chapters"
# The first section on page 1000, and the page of the section after it, as Go to page must find them.
read -r far_name far_next <<<"$(awk 'BEGIN {
  for (n = 1; n <= 1189; n++) if (1 + int((n - 1) * 1056 / 1188) >= 1000) {
    printf "%d %d\n", n, 1 + int(n * 1056 / 1188); exit }
}')"
# A book without a title of its own is named after its file in the caption.
far_title="kjv - Section: Chapter $far_name  pp.1000-$far_next"
[ "$far_next" = 1000 ] && far_title="kjv - Section: Chapter $far_name  p.1000"

# start_app runs a program without arguments; this one names the book.
printf '#!/bin/sh\nexec "%s" "%s"\n' "$program" "$book" >"$work/named.sh"
chmod +x "$work/named.sh"
start_app "$work/named.sh"
main="$(wait_window 'kjv - Section: .*')"
wait_title "$main" "kjv - Section: Genesis 1  p.1"
wait_active "$main"

keys F5
goto="$(wait_window 'Go to page\.\.\.')"
wait_active "$goto"
keys ctrl+a
type_text 1000
keys Return
wait_gone 'Go to page\.\.\.'
wait_title "$main" "$far_title"
wait_active "$main"

keys ctrl+a
add="$(wait_window "Add BookMark to Section: Chapter $far_name, page 1000")"
wait_active "$add"
type_text "Far in"
keys Return
wait_gone 'Add BookMark to Section: .*'
wait_active "$main"
keys ctrl+x
wait_exit

# --- from outside: one group of the settings file for the named book, [Settings] untouched.
value() { # GROUP-LINE KEY
  awk -v group="$1" -v key="$2" '
    /^\[/ { inside = ($0 == group) ; next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$ini" | tr -d '\r'
}
group="$(grep -m 1 '^\[Book .*kjv\.mdb\]$' "$ini")" || fail "the settings file has no group for the named book: $(cat "$ini")"
case "$group" in
  *"/my%20books/kjv.mdb]") ;;
  *) fail "the book's group '$group' is not named after its path" ;;
esac
[ "$(value "$group" BookMarkText0)" = "Far in" ] || fail "the named book's bookmark is '$(value "$group" BookMarkText0)'"
[ "$(value "$group" BookMarkSection0)" = "Chapter $far_name" ] || fail "the bookmark's section is '$(value "$group" BookMarkSection0)'"
[ "$(value '[Settings]' BookMarkText0)" = "Default mark" ] || fail "the default book's bookmark became '$(value '[Settings]' BookMarkText0)'"
[ "$(value '[Settings]' BookMarkID0)" = "1" ] || fail "the default book's bookmark ID became '$(value '[Settings]' BookMarkID0)'"
[ ! -e "$work/data/velluna/kjv.mdb" ] || fail "the named book was copied"

# --- without a name, the default book.
start_app "$program"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  p.3"
wait_active "$main"
keys ctrl+x
wait_exit

# --- a named book in a folder that cannot be written is refused, and the program ends.
if unshare -m sh -c "mount --bind -o ro '$work/home/my books' '$work/home/my books'" 2>/dev/null; then
  cp "$book" "$work/pristine.mdb"
  start_app "$work/named.sh" unshare -m sh -c "mount --bind -o ro '$work/home/my books' '$work/home/my books' && exec \"\$0\""
  refusal="$(wait_window 'Lumivane')"
  wait_active "$refusal"
  keys Return
  for _ in $(seq 1 "$polls"); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after refusing the book"
  wait "$app_pid"
  status=$?
  app_pid=""
  [ "$status" -eq 1 ] || fail "the program ended with status $status after refusing the book"
  cmp -s "$book" "$work/pristine.mdb" || fail "the refused book was changed"
  echo "the named book in a read-only folder was refused"
else
  echo "note: no private read-only mount here; the refusal of a read-only folder is not checked"
fi
echo "PASS"
