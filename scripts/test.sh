#!/usr/bin/env bash
# Sets up, builds and runs every test (offscreen; the real-window tests start their own Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# Each fuzz target replays its corpus with a fixed seed (libFuzzer needs clang): the same commit always gives
# the same answer. Exploring for new inputs is done by hand (tests/fuzz/run.sh SECONDS).
if command -v clang++ >/dev/null; then
  "$root/tests/fuzz/run.sh"
fi
# CTest last, so that its summary closes the output.
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure --parallel "$(nproc)"
