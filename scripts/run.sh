#!/usr/bin/env bash
# Sets up, builds and starts TAVIN.exe under Wine: on this session's display,
# or, where there is none, on a Windows desktop of its own that a VNC viewer
# shows.
#
# A Wine prefix has one such desktop. Run again while it runs (from any
# terminal, with a display or without), this script starts TAVIN.exe on that
# desktop, where a TAVIN already running brings its viewer forward as a
# second start does on Windows, says where the desktop is and returns.
#
# Ctrl+C, SIGTERM or SIGHUP ends the desktop as Windows ends a session:
# TAVIN is told first and saves, the other programs on the desktop are asked
# to end, and only then does the display go. When TAVIN ends on its own, the
# desktop stays for the other programs on it; Wine closes it once none is
# left, and the script ends with it.
#
# TAVIN_DATA_FOLDER, when set, names a folder that TAVIN.exe is copied into
# and run from, so that its data lives there instead of beside the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source scripts/wine-env.sh
# As on a Japanese Windows: Wine's own buttons, dialogs and messages, and
# the formats of dates and numbers (setup.sh makes the locale).
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

log=$root/build/run-display.log
end_session_exe=$root/build/windows/bin/end_session.exe
waiting_programs_exe=$root/build/windows/bin/waiting_programs.exe
clipboard_wait_exe=$root/build/windows/bin/wait_for_clipboard_manager.exe
# The desktop of this prefix, while a run.sh keeps it: that script's process,
# its display and the VNC server's port; "-" for both while the desktop is
# starting or ending.
record=$WINEPREFIX/run-desktop

# Sets up and builds; "quick" (beside a running desktop, whose run.sh has
# set up) leaves out the set-up and a configuration that is there already.
build() {
    if [ "${1:-}" != quick ]; then bash scripts/setup.sh --desktop; fi
    echo "run: building TAVIN.exe"
    if [ "${1:-}" != quick ] || [ ! -f build/windows/build.ninja ]; then cmake --preset windows >/dev/null; fi
    cmake --build --preset windows --target TAVIN end_session wait_for_clipboard_manager waiting_programs -j "$(nproc)"
    exe=$root/build/windows/bin/TAVIN.exe
    if [ -n "${TAVIN_DATA_FOLDER:-}" ]; then
        mkdir -p "$TAVIN_DATA_FOLDER"
        local folder new
        folder=$(cd "$TAVIN_DATA_FOLDER" && pwd)
        # A TAVIN running from the folder keeps reading its program file:
        # the new one takes the name, and the old file stays until it ends.
        if ! cmp -s "$exe" "$folder/TAVIN.exe"; then
            new=$folder/TAVIN.exe.new
            cp "$exe" "$new" && mv -f "$new" "$folder/TAVIN.exe" || { rm -f "$new"; exit 1; }
        fi
        exe=$folder/TAVIN.exe
    fi
}

# Reads the record of a run.sh that still runs into owner, owner_display and
# owner_port; false when there is none.
read_record() {
    owner= owner_display= owner_port=
    [ -f "$record" ] || return 1
    read -r owner owner_display owner_port <"$record" || true
    [ -n "$owner" ] && [ "$owner" != $$ ] && kill -0 "$owner" 2>/dev/null \
        && grep -q 'run\.sh' "/proc/$owner/cmdline" 2>/dev/null
}

# Makes this script the keeper of the prefix's desktop; false when another
# run.sh keeps it (one that was killed left its record to be taken over).
claim_desktop() {
    mkdir -p "$WINEPREFIX"
    exec 9>"$record.lock"
    flock 9
    local claimed=1
    if ! read_record; then
        echo "$$ - -" >"$record"
        claimed=0
    fi
    flock -u 9
    exec 9>&-
    return $claimed
}

write_record() {
    echo "$$ $1 $2" >"$record.new" && mv -f "$record.new" "$record"
}

release_record() {
    if [ -f "$record" ] && [ "$(cut -d' ' -f1 "$record")" = $$ ]; then rm -f "$record"; fi
}

# The dialogs ask for Windows' Japanese interface font, which Wine lacks.
replace_interface_font() {
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Yu Gothic UI" /t REG_SZ /d 'Noto Sans CJK JP' /f \
        </dev/null >/dev/null 2>&1 || true
}

# Starts x11vnc on the display, on the first free port from 5900 on; sets
# vnc_port (empty when it did not start).
start_vnc_server() {
    local said
    said=$(setsid x11vnc -display "$DISPLAY" -localhost -autoport 5900 -forever -shared -nopw -quiet -bg \
        -o "$log" 2>>"$log") || true
    vnc_port=$(sed -n 's/^PORT=//p' <<<"$said" | head -n1)
    if [ -z "$vnc_port" ]; then
        echo "run: the VNC server did not start (see $log)" >&2
    elif [ "$vnc_port" != 5900 ]; then
        echo "run: port 5900 is taken (another VNC server?); the VNC server listens on $vnc_port"
    fi
}

# Stops the display's VNC server and waits until it has gone (ended after a
# second, killed after two), so that its port is free once the script ends.
stop_vnc_server() {
    x11vnc -display "$DISPLAY" -remote stop >/dev/null 2>&1 || true
    local pids tenths
    for tenths in $(seq 30); do
        pids=$(pgrep -f "^x11vnc -display $DISPLAY ") || return 0
        if [ "$tenths" -eq 10 ]; then kill $pids 2>/dev/null || true; fi
        if [ "$tenths" -eq 20 ]; then kill -KILL $pids 2>/dev/null || true; fi
        sleep 0.1
    done
}

# Where the desktop is and how to look at it.
tell_where() {
    local display=$1 port=$2
    if [ -n "$port" ]; then
        cat <<TEXT
     To see and use it, connect a VNC viewer to localhost:$port on this
     machine (from another computer: ssh -L $port:localhost:$port
     THIS-MACHINE, then a VNC viewer to localhost:$port there).
TEXT
    else
        echo "     It has no VNC server (see $log)."
    fi
    cat <<TEXT
     A screenshot at any time:
       import -window root -display $display tavin.png
TEXT
}

# Runs the command at Ctrl+C, SIGTERM and SIGHUP. After a hang-up the
# terminal is gone: what the script says from then on goes to the log.
on_end_signals() {
    trap "$1" INT TERM
    trap "exec >>$(printf %q "$log") 2>&1 </dev/null; $1" HUP
}

# Tells TAVIN, wherever it runs in the prefix, that Windows ends the session,
# and waits for it to save and end; a Ctrl+C meanwhile does not cut that
# short.
end_tavin() {
    echo "run: telling TAVIN that Windows ends the session: it saves its history and ends"
    on_end_signals 'hurry=1'
    local said status=0
    said=$(mktemp)
    # Into a file: on a terminal, Wine would draw the lines as a console does.
    timeout 60 wine "$end_session_exe" TAVIN.exe </dev/null >"$said" 2>>"$log" || status=$?
    tr -d '\r' <"$said" | sed 's/^/run: /'
    rm -f "$said"
    [ "$status" -eq 0 ] || echo "run: TAVIN did not end as asked (status $status); it ends with the display" >&2
}

# The windows of the programs that the end of the session still waits for,
# one line each ("TITLE (PROGRAM.exe)"), indented for the terminal.
waiting_programs() {
    local said
    said=$(mktemp)
    timeout 10 wine "$waiting_programs_exe" </dev/null >"$said" 2>>"$log" || true
    tr -d '\r' <"$said" | sed 's/^/       /'
    rm -f "$said"
}

# Asks the other programs on the desktop to end, as Windows does, for up to
# 30 s; a further Ctrl+C (or SIGTERM, SIGHUP) stops waiting for them. While
# one still runs (asking whether to save, on the desktop), the terminal says
# which, and how long it is waited for.
end_other_programs() {
    if [ -n "$hurry" ]; then
        echo "run: the other programs on the desktop end with it, unsaved"
        return
    fi
    local limit=30
    echo "run: asking the other programs on the desktop to end (up to $limit s; one that asks whether"
    echo "     to save waits for an answer there; Ctrl+C again ends them at once, unsaved)"
    timeout "$limit" wine wineboot --end-session --shutdown </dev/null >>"$log" 2>&1 &
    local pid=$! status=0 started=$SECONDS said='' waiting
    on_end_signals "hurry=1; kill $pid 2>/dev/null"
    while kill -0 "$pid" 2>/dev/null && [ -z "$hurry" ]; do
        # A trapped signal ends the wait early.
        sleep 2 & wait $! || true
        kill -0 "$pid" 2>/dev/null && [ -z "$hurry" ] || break
        waiting=$(waiting_programs)
        if [ -n "$waiting" ] && [ "$waiting" != "$said" ]; then
            echo "run: waiting for these programs to end, up to $((limit - (SECONDS - started))) s more" \
                "(Ctrl+C again stops waiting and ends them, unsaved):"
            echo "$waiting"
            said=$waiting
        fi
    done
    # Its status; a trapped signal ends the wait early, while it still runs.
    while true; do
        wait "$pid" && status=0 || status=$?
        kill -0 "$pid" 2>/dev/null || break
    done
    on_end_signals 'hurry=1'
    if [ -n "$hurry" ]; then
        echo "run: no longer waiting; what still runs ends with the display, unsaved:" >&2
        waiting_programs >&2
    elif [ "$status" -ne 0 ]; then
        echo "run: not every program ended as asked within $limit s; they end with the display, unsaved:" >&2
        waiting_programs >&2
    fi
}

# Starts TAVIN.exe (through the command given, when one is) in a session of
# its own, where a Ctrl+C meant for this script does not reach it, and waits
# until it ends or this script is asked to end; sets tavin_status (empty when
# asked to end).
run_tavin() {
    echo "run: starting TAVIN.exe"
    end_requested=
    on_end_signals 'end_requested=1'
    setsid wine "${@:-$exe}" </dev/null &
    local tavin_pid=$!
    tavin_status=
    while [ -z "$end_requested" ]; do
        # A trapped signal ends the wait early, TAVIN still running.
        wait "$tavin_pid" && tavin_status=0 || tavin_status=$?
        kill -0 "$tavin_pid" 2>/dev/null || return 0
        tavin_status=
    done
}

# Asks about the desktop's own window: a search through every window fails
# when one of them goes away meanwhile, as TAVIN's do when it ends.
desktop_is_up() {
    xdotool getwindowname "$desktop_window" >/dev/null 2>&1
}

end_display() {
    trap '' INT TERM HUP
    if [ -n "${wine_desktop_name:-}" ]; then stop_wine_desktop; fi
    if [ -n "$xvfb_pid" ]; then
        stop_vnc_server
        kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    fi
    release_record
}

# Keeps the prefix's desktop: a virtual display, a VNC server on it, Wine's
# desktop and TAVIN, until the end of the session.
keep_desktop() {
    xvfb_pid=
    trap 'end_display' EXIT
    on_end_signals 'exit 130'
    : >"$log"
    start_virtual_display 1920x1080x24 "$log" || exit 1
    xvfb_pid=$virtual_display_pid
    start_vnc_server
    wine_prefix_ready
    # Before the desktop: a program that ends on it starts the second that
    # Wine waits before it closes a desktop left without programs.
    replace_interface_font
    start_wine_desktop 1920x1080 "$log" || exit 1
    desktop_window=$(xdotool search --name "^$wine_desktop_name - Wine desktop\$" | head -n1)
    write_record "$DISPLAY" "${vnc_port:--}"
    echo "run: there is no display here, so TAVIN runs on a Windows desktop of its own"
    echo "     on the virtual display $DISPLAY."
    tell_where "$DISPLAY" "$vnc_port"
    cat <<TEXT
     Or log in with X forwarding (ssh -X) and run this script again once this
     desktop has ended: it then uses your own display. TAVIN's tray icon is
     in the taskbar at the bottom of the desktop. Ctrl+C here ends the
     desktop as Windows ends a session: TAVIN saves its history, the other
     programs on it are asked to end. Ending TAVIN alone (its icon's menu,
     "終了") leaves the desktop to the other programs on it.
TEXT
    # TAVIN is the first program on the new desktop, handed it once the
    # desktop is ready: the desktop then closes after the last program on it.
    run_tavin "$clipboard_wait_exe" 30 "Z:${exe//\//\\}"
    if [ -n "$tavin_status" ]; then
        echo "run: TAVIN ended (exit code $tavin_status). The desktop stays while other programs run on it;"
        echo "     Ctrl+C here ends them, and bash scripts/run.sh starts TAVIN on it again."
        while [ -z "$end_requested" ] && desktop_is_up; do sleep 1 & wait $! || true; done
        if [ -z "$end_requested" ]; then
            echo "run: no program is left on the desktop, so Wine has closed it; the display ends"
            exit 0
        fi
    fi
    echo "run: ending the desktop as Windows ends a session"
    write_record - -
    hurry=
    end_tavin
    end_other_programs
    echo "run: the display ends"
    exit 0
}

# Starts TAVIN.exe on the desktop that another run.sh keeps; false when that
# one ended before its desktop was up.
join_desktop() {
    local waited=0 tavin_pid
    while [ -z "$owner_display" ] || [ "$owner_display" = - ]; do
        [ "$waited" -eq 0 ] && echo "run: another run.sh (process $owner) is starting or ending the desktop of $WINEPREFIX; waiting for it"
        sleep 1
        waited=1
        read_record || return 1
    done
    build quick
    export DISPLAY=$owner_display
    echo "run: TAVIN's desktop already runs (kept by run.sh, process $owner) on the virtual display $DISPLAY."
    tell_where "$DISPLAY" "${owner_port#-}"
    echo "run: starting TAVIN.exe there (a TAVIN already running there brings its viewer forward)"
    setsid wine "$exe" </dev/null >>"$log" 2>&1 &
    tavin_pid=$!
    # A second start ends at once; a first one goes on running there.
    for _ in $(seq 50); do kill -0 "$tavin_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$tavin_pid" 2>/dev/null; then
        echo "run: TAVIN.exe runs on that desktop; Ctrl+C where that run.sh runs ends the desktop"
    elif wait "$tavin_pid"; then
        echo "run: the TAVIN running there shows its viewer"
    else
        echo "run: TAVIN.exe ended with exit code $? (see $log)" >&2
        exit 1
    fi
}

# Runs TAVIN on this session's display; Ctrl+C ends it as a session's end.
run_on_display() {
    build
    forget_wine_desktop
    wine_prefix_ready
    replace_interface_font
    run_tavin
    if [ -z "$tavin_status" ]; then
        hurry=
        end_tavin
        exit 130
    fi
    exit "$tavin_status"
}

while true; do
    if read_record && join_desktop; then exit 0; fi
    if [ -n "${DISPLAY:-}" ]; then run_on_display; fi
    if claim_desktop; then
        trap release_record EXIT
        build
        keep_desktop
    fi
done
