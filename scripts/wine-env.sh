# Sourced by the scripts that run Windows executables; $root is the checkout.
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine names files in the Unix locale's character set: under a bare
# environment's C locale, names in Japanese (data folders, blobs, the tests'
# own) cannot be made at all. Any UTF-8 locale serves; run.sh picks Japanese.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi

# Creating the prefix once, before tests run in parallel, keeps them from
# racing to create it.
#
# When this made or changed the prefix, its own Wine programs have just ended,
# and the Wine server then closes the desktop a second later: a program that
# starts in that moment can be handed the closing desktop's window and fail to
# make its first window ("Invalid handle"). So it then lets the server end
# first, but never waits long for it: a program still running in the prefix
# (notepad, an earlier TAVIN) keeps the server and the desktop alive, and the
# wait gives up on it, saying so.
wine_prefix_ready() {
    local changed=0
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine: making the Wine prefix $WINEPREFIX (once, up to a minute)"
        with_display wineboot -i >/dev/null 2>&1 || true
        changed=1
    fi
    if ! grep -q '^"Tahoma"=str(7):"NotoSansCJK' "$WINEPREFIX/system.reg" 2>/dev/null; then
        wine_link_japanese_fonts
        changed=1
    fi
    wine_add_symbol_font
    if [ "$changed" -eq 1 ] && ! timeout 20 wineserver -w 2>/dev/null; then
        echo "wine: other programs are running in the prefix; going on without waiting for them"
    fi
}

# Wine's interface fonts have no Japanese glyphs and link to Windows fonts
# that are not there: link them to Noto Sans CJK (fonts-noto-cjk), so that
# menus, dialogs and screenshots read.
wine_link_japanese_fonts() {
    with_display bash -c '
        for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
            wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" \
                /v "$face" /t REG_MULTI_SZ /d "NotoSansCJK-Regular.ttc,Noto Sans CJK JP" /f
        done' >/dev/null 2>&1 || true
}

# Wine draws the buttons of window frames (minimise, maximise, close) with
# its symbol font, which it does not find where Debian puts it
# (fonts-wine): without it they read "0", "1" and "r". It finds it in the
# prefix's font folder.
wine_add_symbol_font() {
    local font=/usr/share/wine/fonts/marlett.ttf fonts=$WINEPREFIX/drive_c/windows/Fonts
    if [ -f "$font" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then cp "$font" "$fonts/"; fi
}

# Starts Xvfb with a screen of the given size on a free display number, its
# output appended to the log; exports DISPLAY and sets virtual_display_pid.
# Says so and returns 1 when the display did not start. Like Wine's desktop
# below, it runs in a session of its own: a Ctrl+C at the terminal reaches
# only the script, which ends the programs on the display before the display.
start_virtual_display() {
    local size=$1 log=$2 number_file
    number_file=$(mktemp)
    setsid Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$number_file" </dev/null >>"$log" 2>&1 &
    virtual_display_pid=$!
    for _ in $(seq 300); do [ -s "$number_file" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$number_file")
    rm -f "$number_file"
    if [ "$DISPLAY" = : ]; then
        echo "the virtual display did not start (see $log)" >&2
        return 1
    fi
}

# Starts Wine's desktop on the current display (a virtual display of our
# own, which has no window manager): one window that holds every Wine window,
# which Wine frames, raises and gives the keys to itself, with a taskbar at
# the bottom whose notification area holds the tray icons. It is named after
# the display and made the prefix's desktop for every program started
# without one, so that all of them, and their tray icons, land on this
# screen even while another program of the prefix runs on another display.
# Sets wine_desktop_name and wine_desktop_pid (the desktop's process); returns
# 1, saying so, when its window did not appear. stop_wine_desktop takes the
# prefix's default back out.
#
# Wine closes the desktop a second after the last program on it has ended
# (its own process does not count), so the caller puts a first program on it
# before any other ends there: one that stays, or one started through
# wait_for_clipboard_manager.exe, which hands the desktop over to it. Until
# then the desktop is not ready (wait_for_clipboard_manager).
start_wine_desktop() {
    local size=$1 log=$2 number reg
    number=${DISPLAY#*:}
    wine_desktop_name=TAVIN-${number%%.*}
    reg=$(mktemp --suffix=.reg)
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer]' "\"Desktop\"=\"$wine_desktop_name\"" '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' "\"$wine_desktop_name\"=\"$size\"" '' \
        "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops\\$wine_desktop_name]" '"EnableShell"=dword:00000001' \
        >"$reg"
    wine reg import "Z:$reg" </dev/null >>"$log" 2>&1
    rm -f "$reg"
    # By its path: "wine explorer" goes through start.exe, which waits on the
    # desktop for explorer and so would keep it open after its programs.
    setsid wine 'C:\windows\system32\explorer.exe' "/desktop=$wine_desktop_name,$size" </dev/null >>"$log" 2>&1 &
    wine_desktop_pid=$!
    local up=0
    for _ in $(seq 300); do
        xdotool search --name "^$wine_desktop_name - Wine desktop\$" >/dev/null 2>&1 && up=1 && break
        sleep 0.1
    done
    if [ "$up" -eq 0 ]; then
        echo "Wine's desktop did not start (see $log)" >&2
        return 1
    fi
}

# A desktop is ready once Wine's clipboard manager runs on it: the manager
# empties the clipboard as it starts, and on a desktop started beside the
# prefix's default one (which the first Wine program of a session starts) it
# starts only once that one has gone, a second or so later. What a program
# wrote to the clipboard before then would be lost. Says so and returns 1
# when it did not start within 30 s.
wait_for_clipboard_manager() {
    local log=$1 tool=$root/build/windows/bin/wait_for_clipboard_manager.exe
    if [ ! -f "$tool" ]; then
        echo "wine: $tool is not built; the clipboard may be emptied once after the desktop starts" >&2
        return 0
    fi
    if ! wine "$tool" 30 </dev/null >>"$log" 2>&1; then
        echo "wine: Wine's clipboard manager did not start on the desktop within 30 s (see $log)" >&2
        return 1
    fi
}

stop_wine_desktop() {
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f </dev/null >/dev/null 2>&1 || true
}

# On a display with a window manager of its own (ssh -X): takes out the
# default desktop that a run stopped before it could end left in the prefix.
forget_wine_desktop() {
    if grep -q '^"Desktop"="TAVIN-' "$WINEPREFIX/user.reg" 2>/dev/null; then stop_wine_desktop; fi
}

# Runs a command on the current display, or on a virtual one when there is none.
with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    fi
}

# Starts the session keeper KEEPER with its arguments, Wine's helper
# processes with it, their output going to LOG instead of holding a test's
# open; returns once it says it is ready, or false (said on standard error)
# when it ended first or took two minutes.
start_session_keeper() {
    local keeper=$1 log=$2
    shift 2
    wine "$keeper" "$@" </dev/null >>"$log" 2>&1 &
    local keeper_pid=$! waited=0
    until grep -q "^ready" "$log"; do
        if ! kill -0 "$keeper_pid" 2>/dev/null || [ "$waited" -ge 1200 ]; then
            echo "wine: the Wine session did not start (see $log)" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Runs a command (the Windows tests) inside one Wine session that is set up
# before it and ended after it: a virtual display when there is none, the Wine
# server, the prefix and its helper processes. Whatever Wine starts on the
# side is started here, with its output going to a log file: a helper process
# started by a test would hold that test's output open until the session
# ends, and the test runner would count the whole session as the test's time
# (or time it out). Returns the command's status.
wine_session() {
    local keeper=$root/build/windows/tests/wine_session_keeper.exe
    local log=$root/build/wine-session.log
    (
        set +e
        xvfb_pid=
        local keeper_args=()
        end_session() {
            # The prefix goes back to using the window manager and the desktop
            # of whatever display runs it next.
            if [ ${#keeper_args[@]} -gt 0 ]; then
                wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f </dev/null >>"$log" 2>&1
                stop_wine_desktop
            fi
            wineserver -k >/dev/null 2>&1
            [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
        }
        trap end_session EXIT
        : >"$log"

        if [ -z "${DISPLAY:-}" ]; then
            keeper_args=(no-window-manager)
            start_virtual_display 1280x1024x24 "$log" || exit 1
            xvfb_pid=$virtual_display_pid
        fi

        # A server left from an earlier run may belong to a display that is gone.
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
        wineserver -p </dev/null >>"$log" 2>&1
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i </dev/null >>"$log" 2>&1
        fi
        if ! grep -q '^"Tahoma"=str(7):"NotoSansCJK' "$WINEPREFIX/system.reg" 2>/dev/null; then
            wine_link_japanese_fonts </dev/null
        fi
        wine_add_symbol_font
        # The tests place, click and type into windows themselves, on a bare
        # display: Wine's desktop (run.sh's) is checked on its own by
        # tests/e2e/desktop_check.sh. A default desktop left in the prefix by
        # a run.sh that was stopped goes.
        forget_wine_desktop
        if [ -f "$keeper" ]; then
            start_session_keeper "$keeper" "$log" "${keeper_args[@]}" || exit 1
            wait_for_clipboard_manager "$log" || exit 1
        else
            echo "wine_session: $keeper is not built; test times may include Wine's start-up" >&2
        fi

        "$@"
    )
}
