#!/usr/bin/env bash
# Installs what is missing, builds, and starts the launcher. Without a display it runs on a
# virtual one (Xvfb), saves a screenshot of the window and keeps running until interrupted.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
launcher="$root/build/app/Korvalis"

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    exec "$launcher"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
trap 'exit 130' INT TERM

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$launcher" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'Korvalis' | head -n 1)
sleep 1 # the first frame is painted after the window is mapped
shot="$root/build/korvalis-screenshot.png"
import -window "$window" "$shot"
echo "Korvalis runs on the virtual display $DISPLAY; a screenshot of its window is in $shot"
echo "Press Ctrl+C to stop it."
wait "${pids[1]}"
