#!/usr/bin/env bash
# cmake --install into a scratch prefix puts the program, its book, desktop entry, icon and metadata
# where a desktop looks for them.
set -u
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/layoutchecks.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
check_layout "$work/usr"
cmp -s "$build/bin/velluna.mdb" "$work/usr/share/velluna/velluna.mdb" || fail "the installed book is not the built sample book"
stray="$(cd "$work/usr" && find . -type f | grep -v -E '^\./(bin/lumivane|libexec/lumivane/makebook|share/(applications|metainfo|icons/hicolor/scalable/apps|velluna)/[^/]+)$')"
[ -z "$stray" ] || fail "the install puts more than the program needs: $stray"
echo "PASS"
