#!/usr/bin/env bash
# Shows, with plain programs of our own (wine_shortfalls.exe) and not with
# TAVIN, three things that Wine's desktop (the one scripts/run.sh shows) does
# otherwise than Windows, so that they are not taken for TAVIN's faults:
#
# 1. Keys after switching windows with the taskbar: a window is brought in
#    front from the taskbar, typed into, notepad is brought in front, then
#    the window again; a click into its edit box and a key, five times. On
#    Windows every key reaches the edit box; Wine can leave the X server's
#    keyboard focus on its taskbar, and such a key goes nowhere.
# 3. Afterwards, what Wine's common controls do where TAVIN's viewer allows
#    for them doing otherwise than Windows' (a tree view that keeps
#    Shift+F10, or draws the selected item's label blank while another is
#    edited; a task dialog with only 閉じる that Esc leaves open, and task
#    dialogs after the first of a run not centred over their window).
# 2. "Show in folder": the folder of a file is opened with the file selected,
#    as TAVIN's export asks the shell (SHOpenFolderAndSelectItems). Windows
#    selects it in Explorer's file list, which has the focus; Wine's
#    Explorer leaves the focus elsewhere, so the selection is drawn faintly,
#    and now and then selects nothing.
# 4. Keys for a pop-up menu over the empty desktop: a program's hidden window
#    takes the foreground on its hot key and shows its menu, as TAVIN's does;
#    with a window in front the keys reach the menu, but with the empty
#    desktop clicked first neither Esc nor Down and Enter do. On Windows they
#    go to the window in front, the menu's; Wine sends a key from the X server
#    to the window with the X keyboard focus, which it leaves on the window
#    clicked before the desktop (a hidden window cannot take it).
#
#   bash tests/e2e/wine_shortfalls.sh
# It runs itself on that desktop, in its prefix, through
# tests/e2e/on_wine_desktop.sh, which ends the desktop and every program on
# it afterwards (so not while the Windows tests run: they use that prefix).
# Says for each what it saw. Exit code 0 when all three showed as the README
# describes them, 3 when Wine no longer does so for one (its README line can
# go), 1 when the programs did not come up (or their menu took no keys even
# over a window). It takes about a minute and is not part of the test run.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${TAVIN_WINE_DESKTOP:-}" ]; then
    echo "wine_shortfalls: setting up the desktop of tests/e2e/on_wine_desktop.sh and running there"
    exec bash "$root/tests/e2e/on_wine_desktop.sh" "$root/tests/e2e/wine_shortfalls.sh" "$@"
fi
program=$root/build/windows/tests/e2e/wine_shortfalls.exe
[ -f "$program" ] || { echo "$program is not built (cmake --build --preset windows)"; exit 1; }
log=$root/build/wine-shortfalls.log
: >"$log"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The centre of the taskbar button of the window of the class.
button() {
    local x y w h
    read -r _ x y w h < <(wine "$program" button "$1" 2>>"$log" | tr -d '\r')
    [ -n "${h:-}" ] || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}
# The X window with the keyboard focus: its name, or where it is.
x_focus() {
    local id name
    id=$(xdotool getwindowfocus 2>/dev/null) || { echo "no window"; return; }
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    [ -n "$name" ] && echo "\"$name\"" && return
    echo "an X window without a name, $(xwininfo -id "$id" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width/ { w = $NF } /Height/ { h = $NF } END { print w "x" h " at " x "," y }')"
}

shown=0
# 1. Keys after switching with the taskbar.
keys=$work/keys.txt
wine "$program" keys >"$keys" 2>>"$log" &
wine notepad >/dev/null 2>>"$log" &
for _ in $(seq 300); do grep -q '^ready' "$keys" && break; sleep 0.1; done
plain=$(button WineShortfallsKeys) || { echo "no taskbar button of the plain window"; exit 1; }
notepad=$(button Notepad) || { echo "no taskbar button of notepad"; exit 1; }
# The window in front from the taskbar, a click into its edit box and a
# key; then four times notepad, the window, the click and a key. Where the
# X server's keyboard focus was as each key was typed:
focus_at=()
xdotool mousemove $plain click 1 sleep 1 mousemove 450 300 click 1 sleep 0.5
focus_at+=("a: $(x_focus)")
xdotool type a
for letter in b c d e; do
    xdotool mousemove $notepad click 1 sleep 1 mousemove $plain click 1 sleep 1 mousemove 450 300 click 1 sleep 0.5
    focus_at+=("$letter: $(x_focus)")
    xdotool type $letter
done
sleep 1
typed=$(grep '^typed ' "$keys" | cut -d' ' -f2 | tr -d '\r\n')
echo "keys typed into the plain window: abcde; it received: $typed"
if [ "$typed" = abcde ]; then
    echo "1. keys after switching with the taskbar: they reach the window, as on Windows"
else
    echo "1. keys after switching with the taskbar: $((5 - ${#typed})) of 5 lost; the keyboard focus as they were typed:"
    for line in "${focus_at[@]}"; do [[ "$typed" == *"${line%%:*}"* ]] || echo "   $line"; done
    shown=$((shown + 1))
fi

# 2. "Show in folder", among other files, three times, each in a new
# Explorer window.
folder=$work/shortfalls
mkdir -p "$folder"
: >"$folder/a.txt"
: >"$folder/m-picture.webp"
: >"$folder/z.txt"
file=$(winepath -w "$folder/m-picture.webp" 2>/dev/null)
shown_selected=0
for try in 1 2 3; do
    selection=$(wine "$program" select "$file" 2>>"$log" | tr -d '\r')
    echo "Explorer, new window $try: $selection"
    case "$selection" in
    "selected 1 of 3: m-picture.webp (the list focused)") shown_selected=$((shown_selected + 1)) ;;
    "selected "*) ;;
    *) echo "2. show in folder: no Explorer window (see $log)"; exit 1 ;;
    esac
    for window in $(xdotool search --name '^shortfalls$'); do xdotool windowclose "$window"; done
    for _ in $(seq 100); do xdotool search --name '^shortfalls$' >/dev/null || break; sleep 0.1; done
done
if [ "$shown_selected" -eq 3 ]; then
    echo "2. show in folder: the file is selected in the focused list, as on Windows"
else
    echo "2. show in folder: the file shows selected in the focused list in $shown_selected of 3 new Explorer windows"
    shown=$((shown + 1))
fi

# Wine's common controls, where TAVIN's viewer allows for what they do
# otherwise: said, not counted.
wine "$program" controls 2>>"$log" | tr -d '\r' | sed 's/^/3. /'

# 4. The pop-up menu: Alt+C with the plain window in front, Esc; then twice
# the empty desktop clicked, Alt+C, and Esc, or Down and Enter. How each
# menu ended, and where the X server's keyboard focus was while it showed:
menu=$work/menu.txt
wine "$program" menu >"$menu" 2>>"$log" &
for _ in $(seq 300); do grep -q '^ready' "$menu" && break; sleep 0.1; done
read -r _ desktop_x desktop_y < <(grep '^ready' "$menu" | tr -d '\r')
[ -n "${desktop_y:-}" ] || { echo "4. pop-up menu: the program did not come up (see $log)"; exit 1; }
count() { grep -c "$1" "$menu"; }
focus_at=()
round=0
for step in "front Escape" "desktop Escape" "desktop Down Return"; do
    read -r where keys <<<"$step"
    round=$((round + 1))
    xdotool mousemove 500 550 click 1 sleep 0.5
    [ "$where" = desktop ] && xdotool mousemove "$desktop_x" "$desktop_y" click 1 sleep 1
    xdotool keydown alt key c sleep 0.2 keyup alt
    for _ in $(seq 100); do [ "$(count '^shown')" -ge "$round" ] && break; sleep 0.1; done
    sleep 0.5
    focus_at+=("$(x_focus)")
    xdotool key $keys
    for _ in $(seq 100); do [ "$(count '^menu over')" -ge "$round" ] && break; sleep 0.1; done
done
mapfile -t ended < <(grep '^menu over' "$menu" | tr -d '\r')
[ "${#ended[@]}" -eq 3 ] || { echo "4. pop-up menu: ${#ended[@]} of 3 menus shown (see $log)"; exit 1; }
echo "Alt+C, window in front, Esc: ${ended[0]}"
echo "Alt+C, empty desktop, Esc: ${ended[1]}; the keyboard focus on ${focus_at[1]}"
echo "Alt+C, empty desktop, Down Enter: ${ended[2]}; the keyboard focus on ${focus_at[2]}"
if [[ "${ended[0]}" == *"ended by a key" && "${ended[1]}" == *"ended by a key" && "${ended[2]}" == *" chosen" ]]; then
    echo "4. pop-up menu over the empty desktop: it takes the keys, as on Windows"
elif [[ "${ended[0]}" == *"ended by a key" ]]; then
    echo "4. pop-up menu over the empty desktop: the keys do not reach it (they do over a window)"
    shown=$((shown + 1))
else
    echo "4. pop-up menu: the keys do not reach it even over a window (see above)"
    exit 1
fi

[ "$shown" -eq 3 ] && exit 0
exit 3
