#!/usr/bin/env bash
# The real Korvalis on a virtual X display of its own, driven with real X input as a person
# would: drag it by its top band, click RK40 and see the stand-in start, click again and see the
# box, then the same box's title under other locales.
# Usage: e2e_launcher.sh <Korvalis executable> <folder of the held executables> <artefact folder>
set -euo pipefail

korvalis=$(realpath "$1")
held=$(realpath "$2")
artefacts=$(realpath "$3")

tmp=$(mktemp -d)
home=$tmp/home
work=$tmp/work
folder=$home/Documents/KORVALIS_APP
mkdir -p "$home" "$work" "$tmp/bin" "$tmp/runtime"
chmod 700 "$tmp/runtime"
xvfb=
launcher=

fail() {
    echo "FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]] && import -window root "$artefacts/e2e_launcher_failure.png"; then
        echo "screen at the failure: $artefacts/e2e_launcher_failure.png" >&2
    fi
    exit 1
}

# Polls until the command succeeds, for at most the given seconds.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}

# Living processes (zombies have no executable left) whose executable is the given file, or lies
# under the given folder when it ends with a slash.
pids_of() {
    local pattern=$1
    if [[ $pattern == */ ]]; then pattern="$pattern*"; fi
    # find complains of processes that end while it reads /proc; that is no failure here.
    { find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$pattern" -printf '%h\n' 2>/dev/null ||
        true; } | sed 's|^/proc/||'
}

running() { [[ -n $(pids_of "$1") ]]; }

ended() {
    [[ ! -e /proc/$1 ]] || [[ $(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) == Z ]]
}

end_process() {
    kill "$1" 2>/dev/null || return 0
    wait_for 5 ended "$1" || kill -KILL "$1" 2>/dev/null || true
    wait_for 5 ended "$1" || echo "process $1 would not end" >&2
}

cleanup() {
    local status=$?
    [[ -n $launcher ]] && end_process "$launcher"
    for pid in $(pids_of "$tmp/"); do end_process "$pid"; done
    [[ -n $xvfb ]] && end_process "$xvfb"
    rm -rf "$tmp"
    exit $status
}
trap cleanup EXIT

# A ps that lists only what was started from this test's home, so that model applications run
# by anything else on the machine do not count.
cat >"$tmp/bin/ps" <<EOF
#!/bin/sh
find /proc -mindepth 2 -maxdepth 2 -name exe -lname '$tmp/*' -printf '%h\n' 2>/dev/null |
while read -r p; do cat "\$p/comm" 2>/dev/null; done
EOF
chmod 755 "$tmp/bin/ps"

# Xvfb picks a free display itself and names it once it takes connections.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
wait_for 10 test -s "$tmp/display" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(head -n 1 "$tmp/display")"

start_launcher() {
    local locale=$1
    local passed=()
    for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [[ -n ${!name:-} ]] && passed+=("$name=${!name}")
    done
    cd "$work"
    env -i HOME="$home" PATH="$tmp/bin:$PATH" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$tmp/runtime" \
        QT_QPA_PLATFORM=xcb LANG="$locale" LC_ALL="$locale" "${passed[@]}" \
        "$korvalis" >>"$tmp/korvalis.log" 2>&1 &
    launcher=$!
    cd - >/dev/null
}

stop_launcher() {
    end_process "$launcher"
    launcher=
}

title_of() {
    LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME 2>/dev/null |
        sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# The launcher's visible window with the given title.
window_titled() {
    local title=$1
    for window in $(xdotool search --onlyvisible --pid "$launcher" 2>/dev/null); do
        if [[ $(title_of "$window") == "$title" ]]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

has_window_titled() { window_titled "$1" >/dev/null; }
no_window_titled() { ! window_titled "$1" >/dev/null; }

# Sets X and Y to the window's position on the screen, WIDTH and HEIGHT to its size.
geometry_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

at() {
    geometry_of "$main"
    [[ $X == "$1" && $Y == "$2" ]]
}

# Press, move and release the left button, as real pointer input. No --sync: it waits for a
# pointer that is already where it is sent until it gives up.
drag() {
    xdotool mousemove "$1" "$2" mousedown 1 mousemove "$3" "$4" mouseup 1
}

# Clicks a model button, 185 + 225 * index across and 510 down, 136 x 44 in size.
click_model() {
    geometry_of "$main"
    xdotool mousemove $((X + 185 + 225 * $1 + 68)) $((Y + 510 + 22)) click 1
}

# The box of a model application already running: read its title, close it with the key.
expect_box() {
    local title=$1
    wait_for 15 has_window_titled "$title" || fail "no box titled '$title'"
    local box
    box=$(window_titled "$title")
    [[ $(xdotool getwindowfocus) == "$box" ]] || fail "the box '$title' does not have the focus"
}

close_box() {
    local title=$1
    xdotool key Return
    wait_for 10 no_window_titled "$title" || fail "Return did not close the box '$title'"
}

echo "display $DISPLAY, home $home"

# Chinese locale: the window, its drag band, the first and the second click.
start_launcher zh_CN.UTF-8
wait_for 15 has_window_titled "Korvalis (V1.02)" || fail "no window titled 'Korvalis (V1.02)'"
main=$(window_titled "Korvalis (V1.02)")
geometry_of "$main"
[[ $WIDTH == 954 && $HEIGHT == 586 ]] || fail "window is ${WIDTH}x$HEIGHT, not 954x586"

# The drags come first, while no stand-in window lies over the launcher.
x0=$X
y0=$Y
drag $((x0 + 400)) $((y0 + 10)) $((x0 + 500)) $((y0 + 60))
wait_for 10 at $((x0 + 100)) $((y0 + 50)) || fail "a drag at y 10 moved the window to $X,$Y"
x1=$X
y1=$Y
drag $((x1 + 400)) $((y1 + 35)) $((x1 + 500)) $((y1 + 85))
# A later band drag of another distance shows that the press at y 35 had been handled.
drag $((x1 + 200)) $((y1 + 20)) $((x1 + 230)) $((y1 + 40))
wait_for 10 at $((x1 + 30)) $((y1 + 20)) || fail "a press at y 35 moved the window: it is at $X,$Y"
echo "drag band: moved to $((x0 + 100)),$((y0 + 50)) by y 10, not by y 35"

target=$folder/RK40.exe
click_model 0
wait_for 15 running "$target" || fail "RK40 did not start: $(cat "$tmp/korvalis.log")"
standin=$(pids_of "$target")
[[ $(wc -w <<<"$standin") == 1 ]] || fail "more than one RK40: $standin"
[[ $(cat "/proc/$standin/comm") == RK40.exe ]] || fail "command name $(cat "/proc/$standin/comm")"
[[ $(tr '\0' '\n' <"/proc/$standin/cmdline") == "$(printf '%s\n%s' "$target" "$target")" ]] ||
    fail "arguments $(tr '\0' ' ' <"/proc/$standin/cmdline")"
[[ $(readlink "/proc/$standin/cwd") == "$(cd "$work" && pwd -P)" ]] ||
    fail "working folder $(readlink "/proc/$standin/cwd")"
cmp -s "$held/RK40.exe" "$target" || fail "the deployed RK40 differs from the held one"
[[ $(stat -c %a "$target") == 555 ]] || fail "the deployed RK40 has mode $(stat -c %a "$target")"
echo "RK40 started: pid $standin, arguments [$target, $target], in $work"

click_model 0
expect_box "提示"
shot=$artefacts/e2e_launcher.png
import -window root "$shot"
close_box "提示"
[[ $(pids_of "$target") == "$standin" ]] || fail "a second RK40 started: $(pids_of "$target")"
echo "second click: box '提示' shown and closed with Return; screenshot $shot"
stop_launcher

# The box's title by locale, while RK40 runs: Chinese in any country or script, English else.
for case in zh_CN.UTF-8:提示 zh_TW.UTF-8:提示 zh_HK.UTF-8:提示 zh_SG.UTF-8:提示 \
    en_US.UTF-8:prompt de_DE.UTF-8:prompt C:prompt; do
    locale=${case%%:*}
    title=${case#*:}
    start_launcher "$locale"
    wait_for 15 has_window_titled "Korvalis (V1.02)" || fail "$locale: no main window"
    main=$(window_titled "Korvalis (V1.02)")
    click_model 1
    expect_box "$title"
    if [[ $locale == en_US.UTF-8 ]]; then
        import -window root "$artefacts/e2e_launcher_english.png"
    fi
    close_box "$title"
    [[ -z $(pids_of "$folder/RK50.exe") ]] || fail "$locale: RK50 started although RK40 runs"
    stop_launcher
    echo "$locale: box titled '$title'"
done

echo "screenshots: $shot $artefacts/e2e_launcher_english.png"
echo "PASS"
