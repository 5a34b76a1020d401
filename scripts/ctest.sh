#!/usr/bin/env bash
# Runs CTest in a build folder with a temporary folder of its own (TMPDIR), and fails when the
# tests leave anything behind: an entry in that folder, a new entry in /tmp (where Xvfb writes
# whatever TMPDIR says), or a process started from the tests.
# Usage: scripts/ctest.sh <build-folder> [ctest options...]
set -euo pipefail
build=$(realpath "$1")
shift

# What the tests make there is their user's; other users' programs may come and go meanwhile.
tmp_entries() { find /tmp /tmp/.X11-unix -mindepth 1 -maxdepth 1 -user "$(id -u)" 2>/dev/null | sort; }

# Processes that the tests started: they inherit TMPDIR, or run from or in one of the folders.
# Called from / so that this script's own subshells do not count.
leftover_processes() {
    local proc exe cwd
    for proc in /proc/[0-9]*; do
        exe=$(readlink "$proc/exe" 2>/dev/null) || true
        cwd=$(readlink "$proc/cwd" 2>/dev/null) || true
        if [[ $exe == "$TMPDIR"/* || $cwd == "$TMPDIR" || $cwd == "$TMPDIR"/* ||
            $cwd == "$build" || $cwd == "$build"/* ]] ||
            tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qxF "TMPDIR=$TMPDIR"; then
            echo "${proc#/proc/}"
        fi
    done
}

before=$(tmp_entries)
TMPDIR=$(mktemp -d /tmp/korvalis-tests.XXXXXX)
export TMPDIR

status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?

cd /
left=0
pids=$(leftover_processes)
if [[ -n $pids ]]; then
    echo "The tests left these processes running:" >&2
    ps -o pid=,args= -p "${pids//$'\n'/,}" >&2 || true
    kill -KILL $pids 2>/dev/null || true
    left=1
fi
if [[ -n $(ls -A "$TMPDIR") ]]; then
    echo "The tests left this in their temporary folder:" >&2
    ls -lA "$TMPDIR" >&2
    left=1
fi
new=$(comm -13 <(echo "$before") <(tmp_entries | grep -vxF "$TMPDIR" || true))
if [[ -n $new ]]; then
    echo "New in /tmp after the tests:" >&2
    echo "$new" >&2
    left=1
fi
chmod -R u+rwX "$TMPDIR" 2>/dev/null || true
rm -rf "$TMPDIR"

((status == 0)) || exit "$status"
((left == 0)) || exit 1
echo "The tests left nothing behind."
