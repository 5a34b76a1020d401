#!/usr/bin/env bash
# The cross-built launcher under Wine (64-bit), in a Wine prefix of its own in a temporary folder,
# on a virtual X display, driven with real X input as a person would.
# Usage: wine_end_to_end.sh <Korvalis.exe> <our tasklist.exe> <folder of the held executables>
#                           [folder for screenshots]
# OBJDUMP and OBJCOPY name the MinGW binutils when they are not the x86_64-w64-mingw32 ones.
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
objcopy=${OBJCOPY:-x86_64-w64-mingw32-objcopy}

launcher_exe=$(realpath "$1")
lister_exe=$(realpath "$2")
held=$(realpath "$3")
artefacts=${4:-}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/korvalis-wine.XXXXXX")
xvfb_pid=
launcher_pid=
localedef_pid=
# Wine links the prefix's Documents to HOME when it makes the prefix: a HOME of its own keeps
# the real one out of reach.
export HOME=$tmp/home WINEPREFIX=$tmp/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"

cleanup() {
    local status=$? pid
    trap - EXIT
    # Ends every Windows process of this prefix: the launcher and what it started.
    {
        wineserver -k || true
        for pid in $launcher_pid $localedef_pid $xvfb_pid; do
            kill "$pid" || true
            wait "$pid" || true
        done
    } >/dev/null 2>&1
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() { printf '[%3ds] %s\n' "$SECONDS" "$*"; }

screenshot() {
    [[ -n $artefacts && -n ${DISPLAY:-} ]] || return 0
    mkdir -p "$artefacts"
    import -window root "$artefacts/$1.png" 2>/dev/null || true
}

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    screenshot wine-failure
    if [[ -s $tmp/launcher.log ]]; then
        echo "--- launcher output:" >&2
        cat "$tmp/launcher.log" >&2
    fi
    exit 1
}

# wait_for <seconds> <command...>: polls the command until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# A process's arguments as Wine shows them (the Windows command line split up), one per line,
# without the empty padding that follows them.
arguments_of() {
    local entry
    local -a entries=()
    while IFS= read -r -d '' entry || [[ -n $entry ]]; do
        entries+=("$entry")
    done <"/proc/$1/cmdline"
    while ((${#entries[@]})) && [[ -z ${entries[-1]} ]]; do
        unset 'entries[-1]'
    done
    ((${#entries[@]})) && printf '%s\n' "${entries[@]}"
}

# Process ids of this prefix's Windows processes started from the deployed file of a model.
model_pids() {
    local image="C:\\users\\$user\\Documents\\KORVALIS_APP\\$1.exe" proc pid first
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        IFS= read -r -d '' first 2>/dev/null <"$proc/cmdline" || continue
        [[ $first == "$image" ]] || continue
        tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        echo "$pid"
    done
}

model_running() { [[ -n $(model_pids "$1") ]]; }
model_ended() { ! model_running "$1"; }

end_model() {
    local pid
    for pid in $(model_pids "$1"); do
        kill "$pid" 2>/dev/null || true
    done
    wait_for 20 model_ended "$1" || fail "$1 did not end"
}

# The visible window whose title is exactly the given text.
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "$2" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

box_shown() { window_titled "$1" "^$1\$" >/dev/null; }
box_gone() { ! box_shown "$1"; }
focus_is() { [[ $(xdotool getwindowfocus -f 2>/dev/null) == "$1" ]]; }
started_or_failed() { model_running "$1" || box_shown 错误; }

# A read-only attribute as Windows programs see it: the letters that attrib prints before the path.
dos_read_only() {
    local out
    out=$(timeout 30 "${chinese[@]}" wine attrib "$(windows_path "$1")" 2>/dev/null | tr -d '\r')
    out=${out%%C:\\*}
    [[ $out =~ ^[A-Z\ ]+$ && $out == *R* ]]
}

# The lister leaves a mark beside itself when it runs.
only_system_lister_ran() {
    [[ ! -e $work/tasklist.ran ]] || fail "the tasklist.exe in the launcher's current folder ran"
    [[ ! -e $install/tasklist.ran ]] || fail "the tasklist.exe beside the launcher ran"
    [[ -e $system/tasklist.ran ]] || fail "the system folder's tasklist did not run"
}

windows_path() { printf 'C:\\users\\%s\\Documents\\KORVALIS_APP\\%s' "$user" "$1"; }

click_model() {
    local index=$1
    # The model buttons are 136 x 44 at x = 185 + 225 i, y = 510 in the window.
    xdotool mousemove --window "$main" $((185 + 225 * index + 68)) 532 click 1
}

close_box() {
    local id
    id=$(window_titled "$1" "^$1\$") || fail "no box titled $1 to close"
    # Keys go to the focused window, as a person's would.
    xdotool windowfocus "$id"
    wait_for 10 focus_is "$id" || fail "the box titled $1 does not take the focus"
    xdotool key Return
    wait_for 20 box_gone "$1" || fail "the box titled $1 did not close"
}

# Chinese system locale, so that the texts are the source texts. glibc finds it through LOCPATH,
# so nothing of the host's locale set-up changes.
mkdir -p "$tmp/locale"
localedef -i zh_CN -f UTF-8 "$tmp/locale/zh_CN.UTF-8" >"$tmp/localedef.log" 2>&1 &
localedef_pid=$!

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!

step "making the Wine prefix"
# Made without a display, which is quicker. Its services are then ended, so that the launcher
# starts them afresh: a start while they shut down waits ten seconds for one of them.
timeout 120 env -u DISPLAY wineboot --init >"$tmp/wineboot.log" 2>&1 \
        || fail "wineboot failed: $(cat "$tmp/wineboot.log")"
wineserver -k || true
wineserver -w

wait_for 20 test -s "$tmp/display" || fail "Xvfb did not start"
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY
wait "$localedef_pid" || true
[[ -e $tmp/locale/zh_CN.UTF-8/LC_CTYPE ]] || fail "no zh_CN locale: $(cat "$tmp/localedef.log")"
# Only Wine's programs run in it: bash itself cannot load a locale from LOCPATH.
chinese=(env "LOCPATH=$tmp/locale" LC_ALL=zh_CN.UTF-8)

step "the executable: GUI subsystem, the system's DLLs only, icon group and version record"
system=$WINEPREFIX/drive_c/windows/system32
headers=$("$objdump" -p "$launcher_exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "Korvalis.exe is not a GUI executable"
# A fresh system folder of Wine holds the DLLs that come with Windows.
while read -r dll; do
    [[ -e $system/${dll,,} ]] || fail "Korvalis.exe needs $dll, which is not a system DLL"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
grep -q 'name: .*: IDI_ICON1,' <<<"$headers" || fail "Korvalis.exe has no icon group IDI_ICON1"
"$objcopy" -O binary --only-section=.rsrc "$launcher_exe" "$tmp/rsrc.bin"
# The fixed part of the version record: its signature, then file and product version 1.0.0.1.
od -An -tx1 -v "$tmp/rsrc.bin" | tr -d ' \n' \
        | grep -q 'bd04effe0000010000000100010000000000010001000000' \
        || fail "Korvalis.exe has no version record with file and product version 1.0.0.1"
strings -el "$tmp/rsrc.bin" >"$tmp/rsrc.txt"
for text in 080404b0 FileVersion ProductVersion 1.0.0.1 Korvalis.exe; do
    grep -qxF "$text" "$tmp/rsrc.txt" || fail "the version record lacks \"$text\""
done

user=
for dir in "$WINEPREFIX"/drive_c/users/*; do
    [[ $(basename "$dir") == Public ]] || user=$(basename "$dir")
done
[[ -n $user ]] || fail "the prefix has no user folder"
documents=$WINEPREFIX/drive_c/users/$user/Documents
if [[ -L $documents ]]; then
    rm "$documents"
fi
mkdir -p "$documents"
deployed=$documents/KORVALIS_APP
target_of() { printf 'C:/users/%s/Documents/KORVALIS_APP/%s.exe' "$user" "$1"; }

# Our lister in the system folder, and one copy each where Windows would look first for a bare
# "tasklist": beside the launcher and in its current folder. Only the first may ever run.
cp "$lister_exe" "$system/tasklist.exe"
: >"$system/tasklist.txt"
install=$WINEPREFIX/drive_c/Korvalis
work=$WINEPREFIX/drive_c/work
mkdir -p "$install" "$work"
cp "$launcher_exe" "$install/Korvalis.exe"
cp "$lister_exe" "$install/tasklist.exe"
cp "$lister_exe" "$work/tasklist.exe"

step "starting the launcher"
# Wine runs its own tasklist in preference to a file of that name in the system folder.
(cd "$work" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;tasklist.exe=n" \
        exec "${chinese[@]}" wine 'C:\Korvalis\Korvalis.exe' >"$tmp/launcher.log" 2>&1) &
launcher_pid=$!
title="Korvalis (V1.02)"
wait_for 60 window_titled "$title" '^Korvalis' >/dev/null || fail "no window titled \"$title\""
main=$(window_titled "$title" '^Korvalis')
read -r width height < <(xwininfo -id "$main" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
[[ "$width x $height" == "954 x 586" ]] || fail "the window is $width x $height, not 954 x 586"
screenshot wine-main-window

step "RK40: first click deploys it read-only and starts it with its own path"
rm -f "$system/tasklist.ran"
click_model 0
wait_for 30 model_running RK40 || fail "RK40 was not started"
cmp -s "$held/RK40.exe" "$deployed/RK40.exe" || fail "the deployed RK40.exe differs from the held one"
dos_read_only RK40.exe || fail "the deployed RK40.exe lacks the read-only attribute"
mapfile -t pids < <(model_pids RK40)
((${#pids[@]} == 1)) || fail "RK40 was started ${#pids[@]} times"
mapfile -t args < <(arguments_of "${pids[0]}")
[[ ${#args[@]} == 2 && ${args[1]} == "$(target_of RK40)" ]] \
        || fail "RK40 started with the arguments [${args[*]:1}], not [$(target_of RK40)]"
only_system_lister_ran
end_model RK40

step "RK40: a stale read-only file is replaced by the held one"
chmod u+w "$deployed/RK40.exe"
printf 'an older RK40.exe' >"$deployed/RK40.exe"
chmod a-w "$deployed/RK40.exe"
dos_read_only RK40.exe || fail "the stale RK40.exe is not read-only to Windows"
click_model 0
wait_for 30 started_or_failed RK40 || fail "RK40 was not started"
! box_shown 错误 || fail "the stale RK40.exe was not replaced: its start failed"
cmp -s "$held/RK40.exe" "$deployed/RK40.exe" || fail "the stale RK40.exe was not replaced"
dos_read_only RK40.exe || fail "the replaced RK40.exe lacks the read-only attribute"
end_model RK40

step "RK40: a stale read-only file with a second name outside is replaced, that name kept"
# Wine keeps the read-only attribute in the mode, which all names of a file share. A symbolic link
# at the target is not tried: Wine deletes what a Unix link points to, not the link.
second=$tmp/outside/RK40.exe
mkdir -p "$tmp/outside"
chmod u+w "$deployed/RK40.exe"
rm "$deployed/RK40.exe"
printf 'an older RK40.exe' >"$second"
chmod a-w "$second"
ln "$second" "$deployed/RK40.exe"
dos_read_only RK40.exe || fail "the stale RK40.exe is not read-only to Windows"
click_model 0
wait_for 30 started_or_failed RK40 || fail "RK40 was not started"
! box_shown 错误 || fail "the stale RK40.exe with a second name was not replaced: its start failed"
cmp -s "$held/RK40.exe" "$deployed/RK40.exe" \
        || fail "the stale RK40.exe with a second name was not replaced"
[[ $(stat -c %h "$deployed/RK40.exe") == 1 ]] || fail "the replaced RK40.exe still shares its file"
dos_read_only RK40.exe || fail "the replaced RK40.exe lacks the read-only attribute"
[[ $(cat "$second") == 'an older RK40.exe' ]] \
        || fail "the second name of the stale file was rewritten"
[[ $(stat -c %a "$second") == 444 ]] \
        || fail "the second name of the stale file lost its read-only mode: $(stat -c %a "$second")"
end_model RK40

step "RK50 while RK40 is listed: the box titled 提示, nothing started"
printf 'RK40.exe\r\n' >"$system/tasklist.txt"
before=$(stat -c '%i %Y %s' "$deployed/RK40.exe")
click_model 1
wait_for 30 box_shown 提示 || fail "no box titled 提示"
! model_running RK50 || fail "RK50 was started although RK40 is listed"
close_box 提示
! model_running RK50 || fail "RK50 was started although RK40 is listed"
[[ $(stat -c '%i %Y %s' "$deployed/RK40.exe") == "$before" ]] || fail "RK40.exe was touched"

step "RK70 whose target cannot be replaced or started: the box titled 错误"
: >"$system/tasklist.txt"
mkdir "$deployed/RK70.exe"
click_model 2
wait_for 30 box_shown 错误 || fail "no box titled 错误"
close_box 错误
[[ -d $deployed/RK70.exe ]] || fail "the folder at RK70's target was removed"
! model_running RK70 || fail "RK70 was started"

step "no tasklist but the system folder's ran"
only_system_lister_ran

step "passed"
