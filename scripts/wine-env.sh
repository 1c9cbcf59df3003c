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
    if ! grep -q '^"Tahoma"=str(7):"NotoSansCJK' "$WINEPREFIX/system.reg" 2>/dev/null; then
        wine_link_japanese_fonts
    fi
    wineserver -w 2>/dev/null || true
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

# Runs a command on the current display, or on a virtual one when there is none.
with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    fi
}
