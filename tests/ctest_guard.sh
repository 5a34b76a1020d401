#!/usr/bin/env bash
# Checks the test runner scripts/ctest.sh on a small CMake project of its own whose tests misbehave
# on purpose: what they leave fails the run and is ended or removed, while a process standing in
# the build folder, a program writing to /tmp and a second run beside it are left alone. Each case
# runs with the namespaces and, through an unshare that fails first on PATH, with the fallback.
# Usage: tests/ctest_guard.sh <scripts/ctest.sh>
set -uo pipefail
runner=$(realpath "$1")
work=$(mktemp -d)
# Unique while the work folder exists, also between runs in other process namespaces.
mark=korvalis-guard-${work##*.}
passed=0
failed=0
bystanders=()

cleanup() {
    ((${#bystanders[@]} == 0)) || kill -KILL "${bystanders[@]}" 2>/dev/null
    end_marked "$mark"
    rm -rf "$work" "/tmp/$mark" "/tmp/$mark".*
}
trap cleanup EXIT

check() {
    if "${@:2}"; then
        passed=$((passed + 1))
        echo "ok - $1"
    else
        failed=$((failed + 1))
        echo "FAIL - $1"
        echo "--- output of the run:"
        cat "$work/out"
        echo "---"
    fi
}

# The processes whose first argument is exactly the given name; with a second argument, each is
# sent that signal as soon as its name has been read.
marked() {
    local proc arg0
    for proc in /proc/[0-9]*; do
        read -r -d '' arg0 2>/dev/null <"$proc/cmdline" || true
        [[ $arg0 == "$1" ]] || continue
        if [[ -n ${2:-} ]]; then
            kill "-$2" "${proc#/proc/}" 2>/dev/null
        else
            echo "${proc#/proc/}"
        fi
    done
}
end_marked() { marked "$1" KILL; }
wait_until() {
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
has_marked() { [[ -n $(marked "$1") ]]; }
none_marked() { [[ -z $(marked "$1") ]]; }
says() { grep -qF -- "$1" "$work/out"; }

mkdir -p "$work/src" "$work/bin"
cat >"$work/src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(guard_fixture NONE)
option(KORVALIS_BUILD_TESTS "" ON)
if(KORVALIS_BUILD_TESTS)
    enable_testing()
    foreach(case clean slow leaves_process leaves_tmpdir writes_tmp waits)
        add_test(NAME ${case} COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/fixture.sh" ${case})
    endforeach()
endif()
EOF
cat >"$work/src/fixture.sh" <<'EOF'
echo "$TMPDIR" >>"$GUARD_STATE"
detach() { setsid bash -c "exec -a $GUARD_MARK sleep 300" </dev/null >/dev/null 2>&1 & }
case $1 in
clean) ;;
slow) sleep 2 ;;
leaves_process) detach ;;
leaves_tmpdir) touch "$TMPDIR/left-behind" ;;
writes_tmp) touch "/tmp/$GUARD_MARK" ;;
waits) detach; sleep 300 ;;
esac
EOF
printf '#!/bin/sh\nexit 1\n' >"$work/bin/unshare"
chmod +x "$work/bin/unshare"
for build in build build2; do
    cmake -S "$work/src" -B "$work/$build" >/dev/null || exit 1
done
cmake -S "$work/src" -B "$work/build-off" -DKORVALIS_BUILD_TESTS=OFF >/dev/null || exit 1

# The fixture notes each run's TMPDIR where the runner carries it over into a private /tmp. Without
# one, the runner makes its temporary folder in ours, so that what a broken runner leaves goes with
# the work folder.
export GUARD_MARK=$mark GUARD_STATE=$work/src/tmpdirs TMPDIR=$work/tmp
mkdir "$TMPDIR"
path=$PATH
guard() { PATH=$path bash "$runner" "$@" >"$work/out" 2>&1; }

for way in private shared; do
    path=$PATH
    [[ $way == private ]] || path=$work/bin:$PATH
    guard "$work/build" -R '^clean$'
    if [[ $way == private ]] && says "no namespaces"; then
        echo "skipped - the runner's namespaces: none can be made here"
        continue
    fi

    # Bystanders: a shell standing in the build folder, a program making entries in /tmp, and a
    # second run of the suite in another build folder at the same time.
    (cd "$work/build" && exec -a "$mark.shell" sleep 300) &
    bystanders+=($!)
    (i=0; while :; do : >"/tmp/$mark.$((i++ % 5))"; sleep 0.05; done) &
    bystanders+=($!)
    PATH=$path bash "$runner" "$work/build2" -R '^(clean|slow)$' >"$work/out2" 2>&1 &
    second=$!
    guard "$work/build" -R '^(clean|slow)$'
    check "$way: a clean run passes" says "The tests left nothing behind."
    wait "$second"
    check "$way: a second run beside it passes too" test $? = 0
    check "$way: the shell in the build folder still runs" kill -0 "${bystanders[0]}"
    check "$way: the program writing to /tmp still runs" kill -0 "${bystanders[1]}"
    kill -KILL "${bystanders[@]}" 2>/dev/null
    wait "${bystanders[@]}" 2>/dev/null
    bystanders=()
    rm -f "/tmp/$mark".*

    guard "$work/build" -R '^leaves_process$'
    status=$?
    check "$way: a process left running fails the run" test "$status" = 1
    check "$way: the process is named" says "$mark"
    check "$way: the process is ended" wait_until 5 none_marked "$mark"

    guard "$work/build" -R '^leaves_tmpdir$'
    check "$way: a file left in TMPDIR fails the run and is named" says "left-behind"

    guard "$work/build" -R '^writes_tmp$'
    status=$?
    if [[ $way == private ]]; then
        check "$way: a file made in /tmp fails the run and is named" says "/tmp/$mark"
        check "$way: the file goes with the run's /tmp" test ! -e "/tmp/$mark"
    else
        check "$way: /tmp is not checked, as the run says" test "$status" = 0
        rm -f "/tmp/$mark"
    fi

    guard "$work/build" -R '^no-such-test$'
    status=$?
    check "$way: finding no tests fails the run" test "$status" != 0
    check "$way: and says so" says "No tests were found"

    guard "$work/build-off"
    status=$?
    check "$way: a build folder without tests is refused" test "$status" = 1
    check "$way: and says why" says "configured without tests"

    for signal in TERM INT HUP; do
        rm -f "$GUARD_STATE"
        set -m # the run in a process group of its own, its signals not ignored
        PATH=$path bash "$runner" "$work/build" -R '^waits$' >"$work/out" 2>&1 &
        run=$!
        set +m
        wait_until 20 has_marked "$mark"
        kill "-$signal" "$run"
        wait_until 20 eval '! kill -0 "$run" 2>/dev/null' || kill -KILL -- "-$run" 2>/dev/null
        wait "$run"
        status=$?
        tmpdir=$(cat "$GUARD_STATE")
        check "$way: SIG$signal ends the run, reported as such" says "interrupted by SIG$signal"
        check "$way: with the signal's exit status" test "$status" = $((128 + $(kill -l "$signal")))
        check "$way: the tests' processes are ended" wait_until 5 none_marked "$mark"
        # A private /tmp goes with the run in any case.
        [[ $way == private ]] ||
            check "$way: the temporary folder is removed" test ! -e "$tmpdir"
    done
done

echo "$passed passed, $failed failed"
((failed == 0)) || exit 1
