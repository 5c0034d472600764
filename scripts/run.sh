#!/usr/bin/env bash
# Sets up, builds and starts Lumivane on the sample book built beside the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root/build/bin"
exec ./lumivane "$@"
