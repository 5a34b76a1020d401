#!/usr/bin/env bash
# Builds and runs the whole test suite as an ordinary user, for whom file modes hold as they do
# not for root. Run as root: it creates the user when missing (korvalis-test, or the one that
# KORVALIS_TEST_USER names), copies the checkout into that user's home and builds it there, in
# folders that the user owns. Extra arguments go to CTest.
# Usage: scripts/test-as-user.sh [ctest options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
user=${KORVALIS_TEST_USER:-korvalis-test}
if [[ $(id -u) != 0 ]]; then
    echo "$0: run as root" >&2
    exit 1
fi
bash "$root/scripts/setup.sh"
id "$user" >/dev/null 2>&1 || useradd --create-home --user-group --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)

# The files of the checkout as its work tree has them (one deleted there is left out), without
# build folders.
src=$home/korvalis
rm -rf "$src"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf -) | tar -C "$src" -xf -
chown -R "$user:" "$src"

as_user() { runuser -u "$user" -- env -u XDG_RUNTIME_DIR HOME="$home" USER="$user" "$@"; }
as_user bash "$src/scripts/build.sh" "$home/korvalis-build"
as_user bash "$src/scripts/ctest.sh" "$home/korvalis-build" "$@"
