#!/usr/bin/env bash
# Sets up, builds and runs every test (offscreen; the real-window tests start their own Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# A short run of each fuzz target (libFuzzer needs clang); the long runs are made by hand.
if command -v clang++ >/dev/null; then
  "$root/tests/fuzz/run.sh" 30
fi
# CTest last, so that its summary closes the output.
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure --parallel "$(nproc)"
