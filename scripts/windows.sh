#!/usr/bin/env bash
# Cross-builds Korvalis.exe for 64-bit Windows on Linux: MinGW-w64 and the static Qt of
# ../shared/toolchains (or KORVALIS_QT_TARBALL), unpacked into the build folder. With --test it
# also runs the end-to-end test under Wine. Installs what is missing first (as root).
# Usage: scripts/windows.sh [--test] [build-folder]     (default build folder: build-windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

test=OFF
build=
for arg in "$@"; do
    case "$arg" in
    --test) test=ON ;;
    -*) echo "usage: $0 [--test] [build-folder]" >&2; exit 2 ;;
    *) build=$arg ;;
    esac
done
build=$(realpath -m "${build:-$root/build-windows}")
tarball=${KORVALIS_QT_TARBALL:-$root/../shared/toolchains/qt5.15.8-win64-mingw-static.tar.xz}
[[ -f $tarball ]] || { echo "no static Qt for MinGW at $tarball" >&2; exit 1; }

bash "$root/scripts/setup.sh" --windows

qt=$build/qt5-win64
stamp=$qt/.unpacked
if [[ ! -e $stamp || $tarball -nt $stamp ]]; then
    rm -rf "$qt"
    mkdir -p "$build"
    tar -xJf "$tarball" -C "$build"
    [[ -d $qt ]] || { echo "$tarball did not unpack to qt5-win64/" >&2; exit 1; }
    touch "$stamp"
fi

cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKORVALIS_BUILD_TESTS=OFF -DKORVALIS_BUILD_BENCH=OFF \
    -DKORVALIS_WINE_TEST="$test" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "Built $build/app/Korvalis.exe"

if [[ $test == ON ]]; then
    cd "$build"
    ctest --output-on-failure -R '^wine_end_to_end$' --no-tests=error
fi
