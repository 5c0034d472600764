#!/usr/bin/env bash
# Prints a page with two copies from the program's own print path, chosen by keys in the real print
# dialog, to a PDF queue of a private CUPS server, and reads the PDF that comes out.
# Installs CUPS and its PDF printer first where they are missing. Exit 77 (skipped) only where Xvfb
# cannot start.
set -u
program="$1"
makebook="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xsession.sh"

if [ ! -x /usr/lib/cups/backend/cups-pdf ] || ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  [ "$(id -u)" -eq 0 ] || fail "CUPS and printer-driver-cups-pdf are missing and only root can install them (scripts/setup.sh)"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends cups cups-client printer-driver-cups-pdf \
    >"$work/apt.log" 2>&1 || fail "CUPS could not be installed: $(tail -n 5 "$work/apt.log")"
fi
for tool in pdftotext pdfinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (poppler-utils, scripts/setup.sh)"
done

# A scheduler of our own on a socket of our own: the system's CUPS, if any, is left alone. Filters run
# as the unprivileged lp user, so they must reach the spool and temporary folders.
cups="$work/cups"
mkdir -p "$cups/etc" "$cups/spool" "$cups/cache" "$cups/state" "$cups/log" "$cups/tmp" "$cups/pdf"
chmod 755 "$work" "$cups"
chmod 1777 "$cups/tmp"
cat >"$cups/etc/cupsd.conf" <<CONF
Listen $cups/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$cups/etc/cups-files.conf" <<CONF
ServerRoot $cups/etc
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
SystemGroup root
CONF
# cups-pdf reads its settings from the system's folder only, one file per instance named in the URI.
instance="lumivane-e2e-$$"
pdf_conf="/etc/cups/cups-pdf-$instance.conf"
printf 'Out %s\nAnonDirName %s\nLabel 0\n' "$cups/pdf" "$cups/pdf" >"$pdf_conf" || fail "cannot write $pdf_conf"
stop_cups() {
  [ -n "${cupsd_pid:-}" ] && kill "$cupsd_pid" 2>/dev/null
  rm -f "$pdf_conf"
  stop_session
}
trap stop_cups EXIT

cupsd -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$cups/cups.sock"
for _ in $(seq 1 "$polls"); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || fail "cupsd did not start: $(cat "$cups/log/cupsd.out" "$cups/log/error_log" 2>/dev/null)"

# The PDF printer leaves copies to the device, which writes one, so the filters are asked to make them;
# and its PostScript comes from cairo, whose fonts keep their text through the way back to PDF.
cp /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd "$cups/queue.ppd"
printf '%s\n' '*cupsManualCopies: True' >>"$cups/queue.ppd"
lpadmin -p LumivanePDF -E -v "cups-pdf:/$instance" -P "$cups/queue.ppd" 2>"$cups/log/lpadmin.err" ||
  fail "the PDF queue could not be added: $(cat "$cups/log/lpadmin.err")"
lpadmin -d LumivanePDF || fail "the PDF queue could not be made the default"
lpadmin -p LumivanePDF -o pdftops-renderer-default=pdftocairo || fail "the PDF queue's renderer could not be set"

mkdir -p "$work/data/velluna"
"$makebook" "$here/e2ebook.txt" "$work/data/velluna/velluna.mdb" || fail "makebook could not build the fixture book"

start_display
start_app "$program" CUPS_SERVER="$CUPS_SERVER"
main="$(wait_window 'Lumivane - Section: .*')"
wait_title "$main" "Lumivane - Section: I  pp.3-5"
wait_active "$main"

# File, Print (Ctrl+P). The dialog opens on the default queue; Options shows the Copies page.
keys ctrl+p
dialog="$(wait_window 'Print')"
wait_active "$dialog"
height() { xdotool getwindowgeometry "$dialog" | sed -n 's/.*Geometry: [0-9]*x//p'; }
collapsed="$(height)"
keys alt+o
# The Copies page lays itself out after the key; Tab follows the new order only once it is there.
for _ in $(seq 1 "$polls"); do
  [ "$(height)" -gt "$collapsed" ] && break
  sleep 0.1
done
[ "$(height)" -gt "$collapsed" ] || fail "Options did not open the Copies page of the print dialog"
# From the printer's Name (Alt+N): Properties, the output file's button, the Copies tab, Print all,
# Page Set, then the Copies spin box.
keys alt+n Tab Tab Tab Tab Tab Tab ctrl+a
type_text 2
keys Return
wait_gone 'Print'
wait_active "$main"

pdf=""
for _ in $(seq 1 "$polls"); do
  # The PDF is written while the job runs: it is read only once the scheduler calls the job done.
  if [ -n "$(lpstat -W completed -o LumivanePDF 2>/dev/null)" ] && [ -z "$(lpstat -o LumivanePDF 2>/dev/null)" ]; then
    pdf="$(find "$cups/pdf" -name '*.pdf' -size +0 2>/dev/null | head -n 1)"
    break
  fi
  sleep 0.1
done
[ -n "$pdf" ] || fail "no PDF came out of the queue: $(tail -n 20 "$cups/log/error_log" 2>/dev/null)"

keys ctrl+x
wait_exit

pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
[ "$pages" = 2 ] || fail "the PDF has $pages pages, not one page in each of two copies"
for page in 1 2; do
  text="$(pdftotext -f "$page" -l "$page" -layout "$pdf" - | tr -s ' \n' ' ')"
  for expected in "The first section opens the book of morning." "The second section speaks of the garden." \
    "The third section tells of the silver lamp that burns all night." "Lumivane p.3"; do
    case "$text" in
      *"$expected"*) ;;
      *) fail "page $page of the print lacks '$expected': $text" ;;
    esac
  done
  case "$text" in
    *"fourth section"*) fail "page $page prints more than the screen page: $text" ;;
  esac
done
# The footer is the page's last line.
last="$(pdftotext -f 1 -l 1 "$pdf" - | sed '/^[[:space:][:cntrl:]]*$/d' | tail -n 1)"
[ "$last" = "Lumivane p.3" ] || fail "the last printed line is '$last', not the footer"
echo "PASS"
