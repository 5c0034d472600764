#!/usr/bin/env bash
# scripts/package.sh makes the Debian package; unpacked into a scratch root, its files are where its
# desktop entry says, and it depends on the Debian packages the program needs at run time.
set -u
root="$1"
build="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/layoutchecks.sh"

for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
BUILD_DIR="$build" PACKAGE_DIR="$work/out" "$root/scripts/package.sh" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; fail "scripts/package.sh failed"; }
deb="$(tail -n 1 "$work/package.log")"
[ -f "$deb" ] || { cat "$work/package.log"; fail "scripts/package.sh named no package file (last line: $deb)"; }
case "$deb" in "$work/out/"lumivane_*.deb) ;; *) fail "the package is not where PACKAGE_DIR says: $deb" ;; esac

[ "$(dpkg-deb -f "$deb" Package)" = "lumivane" ] || fail "the package is not named lumivane"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
names="$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g')"
for needed in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libstdc++6; do
  echo "$names" | grep -qxF "$needed" || fail "the package does not depend on $needed"
done
# Every dependency is a real Debian package: the ones the program runs with here.
for dep in $names; do
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" ||
    fail "the package depends on '$dep', which is not the Debian package this program runs with"
done
# Read Aloud speaks through speech-dispatcher: a reader who installs the package gets it and its voices.
recommends="$(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/ //g')"
for wanted in speech-dispatcher speech-dispatcher-espeak-ng; do
  echo "$recommends" | grep -qxF "$wanted" || fail "the package does not recommend $wanted"
done

dpkg -x "$deb" "$work/root" || fail "dpkg -x failed"
check_layout "$work/root/usr"
unexpected="$(cd "$work/root" && find . -type f | grep -v -E '^\./usr/(bin/lumivane|libexec/lumivane/makebook|share/(applications|metainfo|icons/hicolor/scalable/apps|velluna)/[^/]+)$')"
[ -z "$unexpected" ] || fail "the package holds files outside its layout: $unexpected"
echo "PASS"
