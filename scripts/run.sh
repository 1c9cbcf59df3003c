#!/usr/bin/env bash
# Sets up, builds and starts TAVIN.exe under Wine: on this session's display,
# or, where there is none, on a virtual display that a VNC viewer can show.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh --desktop
echo "run: building TAVIN.exe"
cmake --preset windows >/dev/null
cmake --build --preset windows --target TAVIN -j "$(nproc)"

source scripts/wine-env.sh

if [ -z "${DISPLAY:-}" ]; then
    log=$root/build/run-display.log
    : >"$log"
    start_virtual_display 1920x1080x24 "$log" || exit 1
    xvfb_pid=$virtual_display_pid
    x11vnc -display "$DISPLAY" -localhost -rfbport 5900 -forever -shared -nopw -quiet -bg -o "$log" >/dev/null 2>&1 \
        || echo "run: the VNC server did not start (port 5900 taken?); see $log" >&2
    trap 'x11vnc -display "$DISPLAY" -remote stop >/dev/null 2>&1 || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
    cat <<TEXT
run: there is no display here, so TAVIN runs on the virtual display $DISPLAY.
     To see and use it, connect a VNC viewer to localhost:5900 on this machine
     (from another computer: ssh -L 5900:localhost:5900 THIS-MACHINE, then a
     VNC viewer to localhost:5900 there). A screenshot at any time:
       xwd -root -display $DISPLAY -out tavin.xwd
     Or log in with X forwarding (ssh -X) and run this script again: it then
     uses your own display. TAVIN ends from its tray menu ("終了"), Wine's
     system tray window or Ctrl+C here.
TEXT
fi

wine_prefix_ready
# The dialogs ask for Windows' Japanese interface font, which Wine lacks.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Yu Gothic UI" /t REG_SZ /d 'Noto Sans CJK JP' /f \
    >/dev/null 2>&1 || true
echo "run: starting TAVIN.exe"
wine "$root/build/windows/bin/TAVIN.exe"
