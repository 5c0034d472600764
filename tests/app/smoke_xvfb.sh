#!/usr/bin/env bash
# Starts lumivane under Xvfb with a home of its own, reads the main window's title with xdotool,
# and closes it with File, Exit (Ctrl+X). Exit 77 (skipped) only where Xvfb cannot start.
set -u
program="$1"
book="$2"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work="$(mktemp -d)"
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/config" "$work/data/velluna" "$work/run"
chmod 700 "$work/run"
cp "$book" "$work/data/velluna/velluna.mdb"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "SKIP: Xvfb did not start: $(cat "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=":$(head -n 1 "$work/display")"

(
  cd "$work/home" || exit 1
  env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_DATA_DIRS="$work/none" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
    "$program"
) >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --name '^Lumivane - Section: ' 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    status=$?
    how="with status $status"
    [ "$status" -gt 128 ] && how="by signal $(kill -l $((status - 128)))"
    echo "FAIL: lumivane ended $how before its window appeared"; cat "$work/app.log"; exit 1
  fi
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "FAIL: no window titled 'Lumivane - Section: ...' appeared"
  xdotool search --name '.' getwindowname %@ 2>/dev/null
  cat "$work/app.log"
  exit 1
fi

title="$(xdotool getwindowname "$window")"
echo "title: $title"
case "$title" in
  "Lumivane - Section: I  pp.3-"*) ;;
  *) echo "FAIL: unexpected title"; exit 1 ;;
esac

# No window manager runs here, so give the window the keyboard focus directly and type through XTEST.
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool key ctrl+x
for _ in $(seq 1 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: File, Exit (Ctrl+X) did not end the program"
  exit 1
fi
wait "$app_pid"
status=$?
app_pid=""
if [ "$status" -ne 0 ]; then
  how="with status $status"
  [ "$status" -gt 128 ] && how="by signal $(kill -l $((status - 128)))"
  echo "FAIL: lumivane ended $how"; cat "$work/app.log"; exit 1
fi
echo "PASS"
