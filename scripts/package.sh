#!/usr/bin/env bash
# Builds Lumivane and makes its Debian package with CPack; the last line printed is the package's path.
# BUILD_DIR (default build/) is configured as Release when it is new; PACKAGE_DIR (default
# BUILD_DIR/packages) receives the .deb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${PACKAGE_DIR:-$build/packages}"
if ! command -v dpkg-shlibdeps >/dev/null; then
  echo "dpkg-shlibdeps is missing (Debian's dpkg-dev): run scripts/setup.sh" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
mkdir -p "$out"
rm -f "$out"/lumivane_*.deb
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >&2
ls "$out"/lumivane_*.deb
