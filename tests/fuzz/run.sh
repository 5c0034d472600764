#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/, then either replays or explores.
#
#   run.sh           replays every input of the corpus (and any finding kept in tests/fuzz/findings/) once,
#                    with a fixed seed: the same inputs give the same answer on every run, so a landing
#                    never fails on a new find made by chance. This is what scripts/test.sh (and CI) runs.
#   run.sh SECONDS   explores from the corpus for SECONDS per target with a fresh seed, by hand. New inputs
#                    go to a scratch copy; an input that fails is copied to tests/fuzz/findings/. Mend the
#                    fault, then add the input to tests/fuzz/corpus/TARGET/ with a line in corpus/README.md.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${FUZZ_BUILD_DIR:-$here/../../build-fuzz}"
targets=(likepattern settings booksource notesfile)
if [ $# -gt 1 ] || { [ $# -eq 1 ] && ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; }; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${FUZZ_JOBS:-$(nproc)}" >/dev/null
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

replay() {
  local target="$1" inputs=() log="$scratch/$1.log" status=0
  inputs=("$here/corpus/$target/"*)
  if [ -d "$here/findings" ]; then
    for finding in "$here/findings/crash-$target-"*; do
      [ -e "$finding" ] && inputs+=("$finding")
    done
  fi
  # Files (not folders) as arguments: libFuzzer runs each once and mutates nothing.
  "$build/fuzz_$target" -seed=1 -runs=1 -rss_limit_mb=2048 -artifact_prefix="$scratch/replay-$target-" \
    "${inputs[@]}" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target: FAILED (status $status) on $(grep '^Running: ' "$log" | tail -n 1 | cut -c10-)" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "fuzz_$target: ${#inputs[@]} inputs replayed"
}

explore() {
  local target="$1"
  mkdir -p "$scratch/$target"
  cp "$here/corpus/$target/"* "$scratch/$target/"
  echo "fuzz_$target: ${seconds}s"
  "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/crash-$target-" "$scratch/$target" 2>&1 |
    grep -E '^(INFO: Seed|stat::number_of_executed_units|==|SUMMARY|Done)' || true
  if ls "$scratch"/crash-"$target"-* >/dev/null 2>&1; then
    mkdir -p "$here/findings"
    cp "$scratch"/crash-"$target"-* "$here/findings/"
    echo "fuzz_$target found a fault; the input is in tests/fuzz/findings/" >&2
    return 1
  fi
}

failed=0
if [ $# -eq 0 ]; then
  for target in "${targets[@]}"; do
    replay "$target" || failed=1
  done
else
  seconds="$1"
  for target in "${targets[@]}"; do
    explore "$target" || failed=1
  done
fi
exit "$failed"
