#!/usr/bin/env bash
# Runs CTest in a build folder and fails when the tests leave anything behind: a process they
# started, anything in the run's own temporary folder (TMPDIR), or what they make in /tmp despite
# it, such as an X server's lock file and socket. It ends and removes only what the run started or
# made, and never fails on account of other programs' processes or files.
#
# Where it can, the run gets a /tmp and a process namespace of its own (unshare): every process the
# tests start lives in it and ends with it, and the private /tmp goes with it. Without them, the
# processes that carry the run's unique TMPDIR are the run's, and /tmp itself is not checked.
#
# Usage: scripts/ctest.sh [--as USER] <build-folder> [ctest options...]
#   --as USER   (root only) runs the tests as USER, with that account's own user id
set -euo pipefail
self=$(realpath "$0")
name=${0##*/}
fail() {
    echo "$name: $*" >&2
    exit 1
}

# An empty /tmp for the run, as a fresh system has it. A build or source folder under /tmp is
# carried over to the same path, through a handle opened before the mount hides it.
private_tmp() {
    local dir fd i
    local -a fds=()
    for dir in "$@"; do
        [[ $dir == /tmp/* ]] || continue
        exec {fd}<"$dir"
        fds+=("$fd")
        keep+=("$dir")
    done
    mount -t tmpfs -o mode=1777 korvalis-tests /tmp || fail "cannot mount a private /tmp"
    mkdir -m 1777 /tmp/.X11-unix
    for i in "${!keep[@]}"; do
        mkdir -p "${keep[i]}"
        mount --no-canonicalize --bind "/proc/self/fd/${fds[i]}" "${keep[i]}" ||
            fail "cannot carry ${keep[i]} over into the private /tmp"
        fd=${fds[i]}
        exec {fd}<&-
    done
}

# What lies in the private /tmp, but for the run's temporary folder and the folders carried over.
tmp_entries() {
    local dir
    local -a prune=(-path "$1")
    for dir in "${keep[@]}"; do
        prune+=(-o -path "$dir")
    done
    find /tmp -mindepth 1 \( "${prune[@]}" \) -prune -o -print | sort
}

# Whether a process is the run's: in the namespace every process but this one; elsewhere one that
# inherited the run's TMPDIR. Zombies have ended already. Read without starting a process, and
# asked again just before a kill, so that a pid taken over meanwhile is never hit.
is_run_process() {
    local proc=/proc/$1 stat var
    [[ $1 != "$$" ]] || return 1
    read -r stat 2>/dev/null <"$proc/stat" || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]] || return 1
    [[ $way == shared ]] || return 0
    local -a vars=()
    mapfile -t -d '' vars 2>/dev/null <"$proc/environ" || return 1
    for var in "${vars[@]}"; do
        [[ $var != "TMPDIR=$tmp" ]] || return 0
    done
    return 1
}
end_run_processes() {
    local pid
    for pid in "$@"; do
        ! is_run_process "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
}

# The run's temporary folder goes by the test user, whose files these are, so that root never acts
# on what the user may have swapped in.
remove_tmp() {
    "${as[@]}" chmod -R u+rwX "$tmp" 2>/dev/null || true
    "${as[@]}" rm -rf "$tmp"
}

# The run itself, inside the namespaces or, as the fallback, in place.
# Arguments: <way> <user> <build> [ctest options...]; way is private or shared; user is "", an
# account name (run through runuser) or uid:gid (mapped back from the namespace's root).
run() {
    local way=$1 user=$2 build=$3
    shift 3
    local tmp status=0 signal= ctest=
    # Set first: the first process of a namespace receives no signal it has no handler for.
    trap 'signal=INT' INT
    trap 'signal=TERM' TERM
    trap 'signal=HUP' HUP

    local -a keep=()
    if [[ $way == private ]]; then
        private_tmp "$build" "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
    fi
    # Without a private /tmp, the caller's temporary folder holds the run's, as mktemp's own.
    if [[ $way == shared && -z $user ]]; then
        tmp=$(mktemp -d -t korvalis-tests.XXXXXX)
    else
        tmp=$(mktemp -d /tmp/korvalis-tests.XXXXXX)
    fi
    local before=
    [[ $way != private ]] || before=$(tmp_entries "$tmp")
    [[ -z $user || $user == *:* ]] || chown "$user:" "$tmp"

    local -a as=()
    if [[ $user == *:* ]]; then
        as=(unshare --user --map-user="${user%:*}" --map-group="${user#*:}" --)
    elif [[ -n $user ]]; then
        local home
        home=$(getent passwd "$user" | cut -d: -f6)
        as=(runuser -u "$user" -- env -u XDG_RUNTIME_DIR HOME="$home" USER="$user" LOGNAME="$user")
    fi

    # TMPDIR goes to CTest alone, so that this script's own processes never carry it.
    if [[ -z $signal ]]; then
        "${as[@]}" env -C "$build" TMPDIR="$tmp" ctest --output-on-failure --no-tests=error \
            -j"$(nproc)" "$@" &
        ctest=$!
        wait "$ctest" || status=$?
    fi

    local -a pids=()
    local proc
    for proc in /proc/[0-9]*; do
        ! is_run_process "${proc#/proc/}" || pids+=("${proc#/proc/}")
    done

    if [[ -n $signal ]]; then
        trap '' INT TERM HUP
        end_run_processes "${pids[@]}"
        [[ -z $ctest ]] || wait "$ctest" 2>/dev/null || true
        remove_tmp
        echo "$name: interrupted by SIG$signal; what the tests started is ended, their temporary folder removed" >&2
        case $signal in INT) exit 130 ;; HUP) exit 129 ;; *) exit 143 ;; esac
    fi

    local left=0
    if ((${#pids[@]})); then
        echo "The tests left these processes running:" >&2
        ps -o pid=,args= -p "$(IFS=,; echo "${pids[*]}")" >&2 || true
        end_run_processes "${pids[@]}"
        left=1
    fi
    if [[ -n $(ls -A "$tmp") ]]; then
        echo "The tests left this in their temporary folder:" >&2
        ls -lA "$tmp" >&2
        left=1
    fi
    if [[ $way == private ]]; then
        local made
        made=$(comm -13 <(echo "$before") <(tmp_entries "$tmp"))
        if [[ -n $made ]]; then
            echo "The tests made this in /tmp:" >&2
            echo "$made" >&2
            left=1
        fi
    fi
    remove_tmp

    ((status == 0)) || fail "CTest failed (exit $status)"
    ((left == 0)) || fail "the tests left something behind (listed above)"
    echo "The tests left nothing behind."
}

if [[ ${1:-} == --run ]]; then
    shift
    cd /
    run "$@"
    exit
fi

user=
if [[ ${1:-} == --as ]]; then
    [[ $# -ge 2 ]] || fail "--as needs an account name"
    [[ $(id -u) == 0 ]] || fail "--as works for root only"
    id "$2" >/dev/null 2>&1 || fail "no account named $2"
    user=$2
    shift 2
fi
[[ $# -ge 1 ]] || fail "usage: $name [--as USER] <build-folder> [ctest options...]"
build=$(realpath -e "$1" 2>/dev/null) || fail "no build folder at $1"
shift
# Nothing below depends on the caller's folder, which the test user may not be able to read.
cd /

[[ -f $build/CMakeCache.txt ]] || fail "$build is not a configured build folder"
if grep -qx 'KORVALIS_BUILD_TESTS:BOOL=OFF' "$build/CMakeCache.txt"; then
    fail "$build is configured without tests; configure it with -DKORVALIS_BUILD_TESTS=ON and build"
fi

# Root makes the namespaces itself; an ordinary account through a user namespace, whose root then
# hands the tests back the account's own ids.
if [[ $(id -u) == 0 ]]; then
    ns=(unshare --mount --pid --fork --kill-child=SIGTERM --mount-proc)
    probe=("${ns[@]}" true)
else
    ns=(unshare --user --map-root-user --mount --pid --fork --kill-child=SIGTERM --mount-proc)
    probe=("${ns[@]}" unshare --user --map-user="$(id -u)" --map-group="$(id -g)" true)
    user=$(id -u):$(id -g)
fi
if "${probe[@]}" >/dev/null 2>&1; then
    echo "$name: the tests run with a /tmp and processes of their own (unshare)"
    # Job control, so that the namespace starts with SIGINT not ignored and can be passed it.
    set -m
    "${ns[@]}" bash "$self" --run private "$user" "$build" "$@" &
    ns_pid=$!
    set +m
    # To the namespace's first process, and only while unshare is still this shell's child, so
    # that a pid taken over after its end is never hit.
    forward() {
        local stat child=
        trapped=1
        read -r stat 2>/dev/null <"/proc/$ns_pid/stat" || return 0
        read -r _ ppid _ <<<"${stat##*) }"
        [[ $ppid == "$$" ]] || return 0
        read -r child 2>/dev/null <"/proc/$ns_pid/task/$ns_pid/children" || true
        [[ -z $child ]] || kill "-$1" $child 2>/dev/null || true
    }
    trap 'forward INT' INT
    trap 'forward TERM' TERM
    trap 'forward HUP' HUP
    # A trapped signal ends the wait, not the run: wait again until unshare has ended. A wait that
    # finds it reported already (127) keeps the status it gave.
    status=0
    while true; do
        trapped= code=0
        wait "$ns_pid" || code=$?
        ((code == 127 && status != 0)) || status=$code
        [[ -n $trapped && $code != 127 ]] || break
    done
    exit "$status"
fi

[[ $user != *:* ]] || user=
echo "$name: no namespaces here, so /tmp is shared: the tests' processes are known by their TMPDIR, and /tmp itself is not checked"
run shared "$user" "$build" "$@"
