#!/usr/bin/env bash
# Sets up, builds and starts TAVIN.exe under Wine: on this session's display,
# or, where there is none, on a desktop of its own that a VNC viewer shows.
#
# TAVIN_DATA_FOLDER, when set, names a folder that TAVIN.exe is copied into
# and run from, so that its data lives there instead of beside the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh --desktop
echo "run: building TAVIN.exe"
cmake --preset windows >/dev/null
cmake --build --preset windows --target TAVIN -j "$(nproc)"

exe=$root/build/windows/bin/TAVIN.exe
if [ -n "${TAVIN_DATA_FOLDER:-}" ]; then
    mkdir -p "$TAVIN_DATA_FOLDER"
    cp "$exe" "$TAVIN_DATA_FOLDER/TAVIN.exe"
    exe=$(cd "$TAVIN_DATA_FOLDER" && pwd)/TAVIN.exe
fi

source scripts/wine-env.sh
# As on a Japanese Windows: Wine's own buttons, dialogs and messages, and
# the formats of dates and numbers (setup.sh makes the locale).
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

if [ -z "${DISPLAY:-}" ]; then
    log=$root/build/run-display.log
    : >"$log"
    start_virtual_display 1920x1080x24 "$log" || exit 1
    xvfb_pid=$virtual_display_pid
    x11vnc -display "$DISPLAY" -localhost -rfbport 5900 -forever -shared -nopw -quiet -bg -o "$log" >/dev/null 2>&1 \
        || echo "run: the VNC server did not start (port 5900 taken?); see $log" >&2
    end_display() {
        stop_wine_desktop
        x11vnc -display "$DISPLAY" -remote stop >/dev/null 2>&1 || true
        kill "$xvfb_pid" 2>/dev/null || true
    }
    trap end_display EXIT
    wine_prefix_ready
    start_wine_desktop 1920x1080 "$log" || exit 1
    cat <<TEXT
run: there is no display here, so TAVIN runs on a Windows desktop of its own
     on the virtual display $DISPLAY. To see and use it, connect a VNC viewer
     to localhost:5900 on this machine (from another computer: ssh -L
     5900:localhost:5900 THIS-MACHINE, then a VNC viewer to localhost:5900
     there). A screenshot at any time:
       import -window root -display $DISPLAY tavin.png
     Or log in with X forwarding (ssh -X) and run this script again: it then
     uses your own display. TAVIN's tray icon is in the taskbar at the bottom
     of the desktop; it ends from the icon's menu ("終了") or Ctrl+C here.
TEXT
else
    forget_wine_desktop
    wine_prefix_ready
fi

# The dialogs ask for Windows' Japanese interface font, which Wine lacks.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Yu Gothic UI" /t REG_SZ /d 'Noto Sans CJK JP' /f \
    >/dev/null 2>&1 || true
echo "run: starting TAVIN.exe"
wine "$exe"
