#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 30) on its corpus.
# New inputs are kept in a scratch copy; merge the ones worth keeping with -merge=1 by hand.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${FUZZ_BUILD_DIR:-$here/../../build-fuzz}"
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in likepattern settings booksource notesfile; do
  mkdir -p "$scratch/$target"
  cp "$here/corpus/$target/"* "$scratch/$target/"
  echo "fuzz_$target: ${seconds}s"
  "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/crash-$target-" "$scratch/$target" 2>&1 | grep -E '^(stat::number_of_executed_units|==|SUMMARY|Done)' || true
  if ls "$scratch"/crash-"$target"-* >/dev/null 2>&1; then
    mkdir -p "$here/findings"
    cp "$scratch"/crash-"$target"-* "$here/findings/"
    echo "fuzz_$target found a fault; the input is in tests/fuzz/findings/" >&2
    exit 1
  fi
done
