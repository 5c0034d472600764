# Sourced by the install and package tests: checks an installed tree the way a desktop reads it.
# check_layout PREFIX: PREFIX is the folder that stands for /usr (or /usr/local) in the tree.

fail() { echo "FAIL: $*"; exit 1; }

desktop_value() { # FILE KEY
  sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$2=//p}" "$1" | head -n 1
}

check_layout() {
  local prefix="$1"
  local id=org.lumivane.Lumivane
  local desktop="$prefix/share/applications/$id.desktop"
  local metainfo="$prefix/share/metainfo/$id.metainfo.xml"
  [ -f "$desktop" ] || fail "no desktop entry at ${desktop#$prefix/}"
  [ -f "$metainfo" ] || fail "no AppStream metadata at ${metainfo#$prefix/}"
  # The reader converts an Access book through this helper, in a process of its own.
  [ -x "$prefix/libexec/lumivane/makebook" ] || fail "no converter at libexec/lumivane/makebook"

  # The entry starts a program by its name on PATH, so it must be in the tree's bin/.
  local exec icon tryexec
  exec="$(desktop_value "$desktop" Exec)"
  tryexec="$(desktop_value "$desktop" TryExec)"
  icon="$(desktop_value "$desktop" Icon)"
  # One file at a time, the book the reader opens it with (lumivane BOOK.mdb).
  [ "$exec" = "lumivane %f" ] || fail "Exec is '$exec'"
  [ -x "$prefix/bin/${exec%% *}" ] || fail "the entry starts '$exec', but bin/${exec%% *} is not there"
  [ -x "$prefix/bin/$tryexec" ] || fail "TryExec names '$tryexec', which is not in bin/"
  [ "$(desktop_value "$desktop" Type)" = "Application" ] || fail "the entry is no application"
  [ -n "$(desktop_value "$desktop" Categories)" ] || fail "the entry has no Categories, so no menu lists it"
  [ -n "$icon" ] || fail "the entry names no icon"
  local svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
  [ -f "$svg" ] || fail "the entry's icon '$icon' is not at ${svg#$prefix/}"
  grep -q '<svg' "$svg" || fail "the icon is no SVG"

  grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
  local version released
  version="$(env -u DISPLAY "$prefix/bin/lumivane" --version)" || fail "bin/lumivane --version failed"
  released="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
  [ "$version" = "Lumivane $released" ] ||
    fail "the program says '$version' but the newest release in the metadata is '$released'"

  local book="$prefix/share/velluna/velluna.mdb"
  [ -f "$book" ] || fail "no sample book at ${book#$prefix/}"
  [ "$(head -c 15 "$book")" = "SQLite format 3" ] || fail "the installed book is no book file"
  [ -z "$(find "$book" -perm /222)" ] || fail "the installed book is writable; it is meant to be copied before notes are written"

  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
  else
    echo "note: desktop-file-validate is not installed; the entry was checked by hand only"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
  else
    echo "note: appstreamcli is not installed; the metadata was checked by hand only"
  fi
}
