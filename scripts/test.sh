#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with CTest; fails too when the
# tests leave anything behind. Extra arguments go to CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DKORVALIS_BUILD_TESTS=ON
bash "$root/scripts/ctest.sh" "$root/build" "$@"
