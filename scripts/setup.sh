#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and test tools is missing. Run as root.
# Usage: scripts/setup.sh [--windows]   (--windows adds the MinGW cross compiler and Wine)
set -euo pipefail

packages=(cmake make g++ qtbase5-dev qttools5-dev qttools5-dev-tools procps
          libx11-dev libxext-dev xvfb xdotool x11-utils imagemagick fonts-wqy-microhei
          binutils-mingw-w64-x86-64)
if [[ "${1:-}" == "--windows" ]]; then
    packages+=(g++-mingw-w64-x86-64-posix wine wine64 xz-utils locales)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
