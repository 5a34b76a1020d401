#!/usr/bin/env bash
# Builds the benchmark with the model applications padded to their real sizes, in its own build
# folder (build-bench, or the one given), and runs it. Extra arguments go to the benchmark, e.g.
# --repetitions 25.
# Usage: bash bench/run.sh [build-folder] [--repetitions N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
if [[ $# -gt 0 && "$1" != --* ]]; then
    build="$1"
    shift
fi
cmake -S "$root" -B "$build" -DKORVALIS_PAD_STANDINS=ON \
    -DKORVALIS_BUILD_BENCH=ON -DKORVALIS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target korvalis_bench
exec "$build/bench/korvalis_bench" "$@"
