#!/usr/bin/env bash
# Builds and runs the whole test suite as an ordinary user, for whom file modes hold as they do
# not for root. Run as root: it creates the user when missing (korvalis-test, or the one that
# KORVALIS_TEST_USER names), and copies the checkout into a folder of its own in that user's home,
# made by the user for this run alone and removed after it; nothing else there is touched. Extra
# arguments go to CTest.
# Usage: scripts/test-as-user.sh [ctest options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name=${0##*/}
fail() {
    echo "$name: $*" >&2
    exit 1
}
[[ $(id -u) == 0 ]] || fail "run as root"
user=${KORVALIS_TEST_USER:-korvalis-test}
cd /

# The file list comes first, so that nothing is made for a checkout that cannot be copied. Root
# may run on a checkout that another account owns.
files=$(mktemp)
trap 'rm -f "$files"' EXIT
git -c safe.directory="$root" -C "$root" ls-files -z --cached --others --exclude-standard \
    >"$files" || fail "cannot list the files of the checkout at $root"

bash "$root/scripts/setup.sh"
if ! id "$user" >/dev/null 2>&1; then
    useradd --create-home --user-group --shell /bin/bash "$user" || fail "cannot create $user"
fi
[[ $(id -u "$user") != 0 ]] || fail "$user is root; the point is an ordinary account"
home=$(getent passwd "$user" | cut -d: -f6)
[[ -d $home && $(stat -c %u "$home") == $(id -u "$user") ]] ||
    fail "the home of $user ($home) is missing or not the account's own"

as_user=(runuser -u "$user" -- env -u XDG_RUNTIME_DIR HOME="$home" USER="$user" LOGNAME="$user")

# Made by the user, so root never writes where the user may swap things; the name is the run's own,
# so runs side by side never meet, and whatever else lies in the home stays as it is.
work=$("${as_user[@]}" mktemp -d "$home/korvalis-test-as-user.XXXXXX") ||
    fail "$user cannot make a folder in $home"
remove_work() {
    "${as_user[@]}" chmod -R u+rwX "$work" 2>/dev/null || true
    "${as_user[@]}" rm -rf "$work"
}
trap 'rm -f "$files"; remove_work' EXIT
[[ ! -e $home/korvalis ]] ||
    echo "$name: $home/korvalis is not this script's and is left alone; the run works in $work"

child=
on_signal() {
    trap '' INT TERM HUP
    if [[ -n $child ]]; then
        kill "-$1" -- "-$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
        # The rest of its group, such as a build's compilers, before the folder goes. Killed only
        # while the group still has members: an empty group's number may be anybody's next.
        local tries=50
        while kill -0 -- "-$child" 2>/dev/null; do
            ((--tries > 0)) || { kill -KILL -- "-$child" 2>/dev/null; break; }
            sleep 0.1
        done
    fi
    echo "$name: interrupted by SIG$1; $work is removed" >&2
    exit "$2"
}
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
trap 'on_signal HUP 129' HUP
# A step in the background, so that a signal is handled at once and passed on.
step() {
    local status=0
    set -m # a process group of its own, SIGINT not ignored: the signal reaches all of it
    "$@" &
    child=$!
    set +m
    wait "$child" || status=$?
    child=
    return "$status"
}

# The files of the checkout as its work tree has them (one deleted there is left out).
step bash -c 'cd "$1" && tar --null -T "$2" --ignore-failed-read -cf - | "${@:3}"' copy \
    "$root" "$files" "${as_user[@]}" bash -c 'mkdir "$1/src" && tar -C "$1/src" -xf -' unpack \
    "$work" || fail "cannot copy the checkout into $work"

step "${as_user[@]}" bash "$work/src/scripts/build.sh" "$work/build" -DKORVALIS_BUILD_TESTS=ON ||
    fail "the build as $user failed"
step bash "$root/scripts/ctest.sh" --as "$user" "$work/build" "$@"
