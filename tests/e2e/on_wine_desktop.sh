#!/usr/bin/env bash
# Runs a Windows test program on the desktop that scripts/run.sh shows a
# person where there is no display: a virtual display of its own with Wine's
# desktop on it (its taskbar, Wine routing the keys that come from the X
# server to the window in front), 1920x1080, in the Japanese locale. The
# program runs in a Wine prefix of its own, so that its keyboard, windows and
# clipboard are apart from the other Windows tests, which run beside it in
# the shared session on a bare display.
#
#   bash tests/e2e/on_wine_desktop.sh PROGRAM.exe [ARGUMENTS...]
#   bash tests/e2e/on_wine_desktop.sh SCRIPT.sh [ARGUMENTS...]
# A script runs with bash, on that desktop (DISPLAY, WINEPREFIX and the
# locale set). Returns the program's or the script's status.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
keeper=$root/build/windows/tests/wine_session_keeper.exe
log=$root/build/wine-desktop-tests.log
: >"$log"

unset DISPLAY
export WINEPREFIX=$root/build/wineprefix-desktop
source "$root/scripts/wine-env.sh"
if locale -a 2>/dev/null | grep -qx ja_JP.utf8; then export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8; fi

xvfb_pid=
end_desktop() {
    stop_wine_desktop
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap end_desktop EXIT

start_virtual_display 1920x1080x24 "$log" || exit 1
xvfb_pid=$virtual_display_pid
# A server left from an earlier run may belong to a display that is gone.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
wine_prefix_ready >>"$log" 2>&1
wineserver -p </dev/null >>"$log" 2>&1
start_wine_desktop 1920x1080 "$log" || exit 1
# The keeper first: it keeps the desktop open while the programs after it
# come and go.
start_session_keeper "$keeper" "$log" || exit 1
wait_for_clipboard_manager "$log" || exit 1
# Tells a script that it runs on this desktop.
export TAVIN_WINE_DESKTOP=$wine_desktop_name

case "$1" in
*.sh) bash "$@" ;;
*) wine "$@" ;;
esac
status=$?
exit $status
