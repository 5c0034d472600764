#!/usr/bin/env bash
# Writes the King James Bible (Debian's sword-text-kjv module, read through diatheke) as a makebook
# source: one section a verse, its reference as the numeral ("Genesis 1:1"), one page a chapter.
# Usage: bench/kjvsource.sh OUT.txt
set -euo pipefail
out="$1"
# The module's name differs between releases of the package (KJV, engKJV2006eb, ...).
module="$(diatheke -b system -k modulelistnames 2>/dev/null | grep -i -m1 'kjv' || true)"
if [ -z "$module" ]; then
  module="$(diatheke -b system -k modulelist 2>/dev/null | awk -F' : ' '/King James/ { print $1; exit }')"
fi
[ -n "$module" ] || { echo "kjvsource: no King James module is installed" >&2; exit 1; }
# diatheke prints each verse as "Book C:V: text"; the Psalm titles it repeats before verses are left out.
diatheke -b "$module" -f plain -k "Gen-Rev" | perl -ne '
  BEGIN { $page = 0; $last = ""; print "# The King James Bible, one section a verse, one page a chapter.\n\n"; }
  s/\r?\n$//;
  next unless /^\s*((?:[1-3] )?[A-Z][A-Za-z ]*?) (\d+):(\d+): ?(.*?)\s*$/;
  my ($book, $chapter, $verse, $text) = ($1, $2, $3, $4);
  if ("$book $chapter" ne $last) { $page++; $last = "$book $chapter"; }
  $text = "\\" . $text if $text =~ /^(==|\\)/;
  print "== \"$book $chapter:$verse\" $page\n$text\n";
  $count++;
  END { print STDERR "kjvsource: $count verses\n"; }
' > "$out.tmp"
mv "$out.tmp" "$out"
