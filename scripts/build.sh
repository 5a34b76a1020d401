#!/usr/bin/env bash
# Configures and builds the project in build/ (or the folder given), passing extra CMake options on.
# Usage: scripts/build.sh [build-folder] [-DOPTION=value ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
