#!/usr/bin/env bash
# Builds the benchmark in Release and prints its table. Run by hand; no test or CI step runs it.
# BENCH_BUILD (default build-bench) holds the build and the generated books; BENCH_RUNS, BENCH_SIZES
# override the repeat count and the book sizes (the last size is the limit book); BENCH_ONLY names the parts
# to run (start,start-parts,first-open,build,reader,history,sections,findall,epub,speech), all of them when empty;
# BENCH_FINDALL_ROWS=exactly (say) runs only the Find All rows whose way of searching names it; BENCH_COMPARE names a
# folder holding the bench_reader of another tree (built with this bench/), timed in the same rounds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PROJECT_Lumivane_INCLUDE="$root/bench/attach.cmake" >/dev/null
# The sample book comes from makebook; a build that cannot make it now keeps the one it made before.
if ! cmake --build "$build" --target samplebook --parallel "${BENCH_JOBS:-4}" >/dev/null 2>&1; then
  [ -f "$build/bin/velluna.mdb" ] || { echo "bench: the sample book could not be built" >&2; exit 1; }
  echo "bench: makebook does not build now; using the sample book built before" >&2
fi
cmake --build "$build" --target lumivane_bench --parallel "${BENCH_JOBS:-4}" >/dev/null

# The real big book: the King James Bible from Debian's sword-text-kjv module, read through diatheke.
# Only the benchmark needs them, so only it installs them (CI does not).
kjv_source="$build/books/kjv-source.txt"
kjv_args=()
if ! command -v diatheke >/dev/null || ! dpkg-query -W -f='${Status}' sword-text-kjv 2>/dev/null | grep -q "install ok installed"; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  echo "bench: installing diatheke and sword-text-kjv" >&2
  { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends diatheke sword-text-kjv \
      || { "${as_root[@]}" apt-get update -q && "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
             apt-get install -y -q --no-install-recommends diatheke sword-text-kjv; }; } >/dev/null 2>&1 || true
fi
mkdir -p "$build/books"
if [ -f "$kjv_source" ] || { command -v diatheke >/dev/null && "$root/bench/kjvsource.sh" "$kjv_source"; }; then
  kjv_args=(--kjv-source "$kjv_source")
else
  echo "bench: no KJV text (diatheke or sword-text-kjv missing); a synthetic book of 31,102 sections stands in" >&2
fi

display_args=()
xvfb_pid=""
if command -v Xvfb >/dev/null; then
  # A display number of our own, so no other Xvfb on the machine is disturbed.
  display=":$(( 90 + RANDOM % 400 ))"
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  display_args=(--display "$display")
fi

"$build/bin/lumivane_bench" --work "$build/books" --bin "$build/bin" \
  --runs "${BENCH_RUNS:-11}" --sizes "${BENCH_SIZES:-1840,18400,32767}" --only "${BENCH_ONLY:-}" --compare "${BENCH_COMPARE:-}" \
  "${display_args[@]}" "${kjv_args[@]}"
