# Sourced by the scripts that run Windows executables.
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Creating the prefix once, before tests run in parallel, keeps them from
# racing to create it.
wine_prefix_ready() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        with_display wineboot -i >/dev/null 2>&1 || true
    fi
    wineserver -w 2>/dev/null || true
}

# Runs a command on the current display, or on a virtual one when there is none.
with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    fi
}
