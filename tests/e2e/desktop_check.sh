#!/usr/bin/env bash
# Starts TAVIN as a person does on a machine without a display (bash
# scripts/run.sh, on a fresh Wine prefix and a data folder of its own, with
# the VNC port 5900 taken) and checks, on screenshots taken as the README
# says, what that person sees on the desktop: the data-folder warning with
# its whole labels and Wine's own button in Japanese, the viewer in a frame
# with its title, the viewer brought in front of notepad by a second run.sh,
# which returns at once, a confirmation with Wine's "キャンセル", a settings
# page's note broken where its text breaks, the tray icon on the same
# screen, and the tray menu drawn (not a black box, no tip over it). TAVIN
# is then ended from that menu, which leaves the desktop to notepad; run.sh
# once more starts TAVIN there; a copy is made, and Ctrl+C to the first
# run.sh ends the desktop as Windows ends a session: the copy is saved and
# the display is gone. Last, on a new desktop with TAVIN alone, 終了 ends
# TAVIN, and Wine closes the desktop: run.sh ends within 10 s.
#
#   bash tests/e2e/desktop_check.sh [FOLDER]
# The screenshots are kept in FOLDER (build/desktop-check by default).
# desktop_probe.exe (built with the Windows tests) tells where the windows
# are; the screenshots tell what is drawn there.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
probe=$root/build/windows/tests/e2e/desktop_probe.exe
shots=${1:-$root/build/desktop-check}
mkdir -p "$shots"
rm -f "$shots"/*.png

fail() {
    echo "FAIL: $*"
    echo "(screenshots in $shots, run.sh's output in $shots/run.log)"
    exit 1
}
[ -f "$probe" ] || fail "$probe is not built (cmake --build --preset windows)"
locale -a | grep -qx ja_JP.utf8 || fail "the locale ja_JP.UTF-8 is missing (bash scripts/setup.sh makes it)"

work=$(mktemp -d)
export WINEPREFIX=$work/prefix
data=$work/data
mkdir -p "$data"
# A folder that every account may change: the permission check warns.
chmod 0777 "$data"
printf '[general]\ncheck_folder_permissions = true\n' >"$data/config.toml"

# The processes started with this check's prefix: run.sh's display, VNC
# server and Wine's, whatever session they run in.
own_processes() {
    local process environment
    for process in /proc/[0-9]*; do
        mapfile -d '' environment 2>/dev/null <"$process/environ" || continue
        [[ " ${environment[*]} " == *" WINEPREFIX=$WINEPREFIX "* ]] && echo "${process#/proc/}"
    done
}

run_pid=
finish() {
    # run.sh ends its desktop as it ends at Ctrl+C; one that does not is
    # stopped, with what it started.
    if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
        kill -TERM -- "-$run_pid" 2>/dev/null
        for _ in $(seq 600); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
    fi
    wineserver -k 2>/dev/null
    for process in $(own_processes); do kill -KILL "$process" 2>/dev/null; done
    rm -rf "$work"
}
trap finish EXIT

# run.sh as a person starts it in a terminal: the leader of a process group
# of its own that gets the terminal's Ctrl+C, with the signal not ignored
# (as a script's background commands have it).
run_sh=(setsid env --default-signal=INT -u DISPLAY TAVIN_DATA_FOLDER="$data" bash "$root/scripts/run.sh")

# What a server on the local port says first (a VNC server: "RFB ...").
vnc_greeting() { timeout 10 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" && head -c 12 <&3' _ "$1" 2>/dev/null; }

# The VNC port that a person's other VNC server may hold.
(perl -MIO::Socket::INET -e '
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 5900, Listen => 1, ReuseAddr => 1);
    sleep 600;' &)

# Starts run.sh, its output going to the log, as the keeper of a new desktop;
# sets run_pid and display once it names its display.
start_desktop() {
    "${run_sh[@]}" >"$1" 2>&1 &
    run_pid=$!
    display=
    for _ in $(seq 600); do
        display=$(grep -o 'virtual display :[0-9]*' "$1" | head -n1 | cut -d' ' -f3)
        [ -n "$display" ] && break
        kill -0 "$run_pid" 2>/dev/null || fail "run.sh ended before it showed a display"
        sleep 0.2
    done
    [ -n "$display" ] || fail "run.sh showed no display"
}
# Sets xvfb_pid to run.sh's display.
find_display_process() {
    local process
    xvfb_pid=
    for process in $(own_processes); do
        [[ $(tr '\0' ' ' <"/proc/$process/cmdline") == Xvfb\ * ]] && xvfb_pid=$process
    done
    [ -n "$xvfb_pid" ] || fail "no Xvfb of run.sh's"
}

started=$(date +%s)
start_desktop "$shots/run.log"
# The banner names the port that the VNC server of this display listens on.
vnc_port=$(grep -o 'VNC viewer to localhost:[0-9]*' "$shots/run.log" | head -n1 | cut -d: -f2)
[ -n "$vnc_port" ] && [ "$vnc_port" != 5900 ] || fail "the banner names no VNC port but 5900, which is taken"
[[ $(vnc_greeting "$vnc_port") == RFB* ]] || fail "no VNC server listens on the port $vnc_port that the banner names"
echo "vnc $display localhost:$vnc_port"
find_display_process
export DISPLAY=$display
source "$root/scripts/wine-env.sh"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

probe() { wine "$probe" "$@" 2>&1 | tr -d '\r'; }
# x y w h of the first line that starts with the name.
rect_of() { awk -v name="$1" '$1 == name { print $2, $3, $4, $5; exit }' <<<"$2"; }
crop() { echo "-crop $3x$4+$1+$2 +repage"; }
# The screenshot as the README takes it. Given the rectangle that is judged
# on it (x y w h), it is taken again until that rectangle has stayed the same
# for three shots in a row, half a second: a window found by the probe may
# still be painting (a dialog's heading drawn, its buttons not yet).
screenshot() {
    local name=$1 region='' previous='' same=0 current
    shift
    if [ $# -eq 4 ]; then region=$(crop "$@"); fi
    for _ in $(seq 40); do
        import -window root -display "$DISPLAY" "$shots/$name.png"
        [ -z "$region" ] && return 0
        current=$(convert "$shots/$name.png" $region rgb:- | md5sum)
        if [ "$current" = "$previous" ]; then same=$((same + 1)); else same=0; fi
        [ "$same" -ge 2 ] && return 0
        previous=$current
        sleep 0.25
    done
    fail "the $name did not stay the same on the screen for 10 s"
}
# How many different colours the screenshot has in the rectangle.
colours_in() { convert "$shots/$1.png" $(crop $2 $3 $4 $5) -format %k info:; }
# How many of its pixels have exactly the colour (r,g,b).
pixels_of_colour() {
    convert "$shots/$1.png" $(crop $2 $3 $4 $5) -fill black +opaque "rgb($6,$7,$8)" -fill white -opaque "rgb($6,$7,$8)" \
        -format '%[fx:round(mean*w*h)]' info:
}
# The share of black pixels in the rectangle, in percent.
black_percent() {
    convert "$shots/$1.png" $(crop $2 $3 $4 $5) -fill white +opaque black -format '%[fx:round(100*(1-mean))]' info:
}
centre() { echo "$(($1 + $3 / 2)) $(($2 + $4 / 2))"; }

# A task dialog of TAVIN (its lines from the probe in $dialog), on a
# screenshot by the name: a button that Wine wrote in Japanese, whose label
# is the whole text given, drawn, and the dialog not a black box.
check_task_dialog() {
    local name=$1 pattern=$2 button dx dy dw dh
    dialog=$(probe dialog) || fail "no $name: $dialog"
    echo "$dialog"
    read -r dx dy dw dh <<<"$(rect_of dialog "$dialog")"
    screenshot "$name" $dx $dy $dw $dh
    button=$(grep -E "^button ([0-9]+ ){4}$pattern\$" <<<"$dialog" | head -n1)
    [ -n "$button" ] || fail "the $name has no button of Wine's in Japanese reading whole $pattern"
    read -r _ bx by bw bh _ <<<"$button"
    [ "$(colours_in "$name" $bx $by $bw $bh)" -ge 3 ] || fail "the button '$button' is not drawn on the screen"
    [ "$(black_percent "$name" $dx $dy $dw $dh)" -lt 50 ] || fail "the $name is a black box on the screen"
}
# A click on the dialog's button with the text.
click_button() {
    local button
    button=$(grep -E "^button ([0-9]+ ){4}$1\$" <<<"$dialog" | head -n1)
    [ -n "$button" ] || fail "no button $1: $dialog"
    read -r _ bx by bw bh _ <<<"$button"
    xdotool mousemove $(centre $bx $by $bw $bh) click 1
}

# 1. The data-folder warning, with its own two buttons and Wine's expander
# ("詳細を見る") whole; it is let go on.
check_task_dialog warning 詳細を見る
for label in このまま使う 今後は確かめない; do
    grep -qE "^button ([0-9]+ ){4}$label\$" <<<"$dialog" || fail "the warning has no button reading whole $label"
done
click_button このまま使う

# 2. The viewer in a frame: its title bar on the screen, the title written in it.
front=$(probe front TAVIN_Viewer) || fail "the viewer did not come in front after the warning: $front"
viewer=$(probe viewer) || fail "no viewer: $viewer"
echo "$viewer"
read -r wx wy ww wh <<<"$(rect_of window "$viewer")"
read -r _ cw ch <<<"$(grep '^client ' <<<"$viewer")"
read -r cx cy cwidth cheight <<<"$(rect_of caption "$viewer")"
screenshot viewer $cx $cy $cwidth $cheight
read -r _ tr tg tb <<<"$(grep '^caption_text_color ' <<<"$viewer")"
[ "$((ww - cw))" -gt 0 ] && [ "$((wh - ch))" -ge "$cheight" ] && [ "$cheight" -gt 0 ] \
    || fail "the viewer has no frame: $viewer"
title_pixels=$(pixels_of_colour viewer $cx $cy $cwidth $cheight $tr $tg $tb)
[ "$title_pixels" -ge 20 ] && [ "$(black_percent viewer $cx $cy $cwidth $cheight)" -lt 50 ] \
    || fail "the viewer's title is not written in its title bar ($title_pixels pixels)"

# Dragged by its title bar, it moves with the mouse.
xdotool mousemove $((cx + cwidth / 2)) $((cy + cheight / 2)) mousedown 1 sleep 0.3 \
    mousemove_relative -- 60 40 sleep 0.3 mousemove_relative -- 60 40 sleep 0.3 mouseup 1
for _ in $(seq 10); do
    moved=$(probe viewer) || fail "no viewer after the drag: $moved"
    read -r mwx mwy _ _ <<<"$(rect_of window "$moved")"
    [ "$mwx" -eq $((wx + 120)) ] && [ "$mwy" -eq $((wy + 80)) ] && break
done
[ "$mwx" -eq $((wx + 120)) ] && [ "$mwy" -eq $((wy + 80)) ] \
    || fail "dragging the title bar by 120, 80 moved the viewer from $wx, $wy to $mwx, $mwy"
viewer=$moved

# 3. A second run.sh, while the first runs, starts TAVIN.exe on its desktop:
# the viewer comes in front of notepad, and the script says where the
# desktop is and returns at once.
setsid wine notepad </dev/null >/dev/null 2>&1 &
front=$(probe front Notepad) || fail "notepad did not come in front: $front"
second_started=$(date +%s)
"${run_sh[@]}" >"$shots/second-run.log" 2>&1 || fail "the second run.sh failed: $(cat "$shots/second-run.log")"
second_took=$(($(date +%s) - second_started))
cat "$shots/second-run.log"
echo "the second run.sh returned in $second_took s"
[ "$second_took" -le 10 ] || fail "the second run.sh took $second_took s"
grep -q "virtual display $display" "$shots/second-run.log" && grep -q "localhost:$vnc_port" "$shots/second-run.log" \
    || fail "the second run.sh did not say where the desktop is"
front=$(probe front TAVIN_Viewer) || fail "a second run.sh did not bring the viewer in front: $front"
screenshot second-start
# Programs started from now on still open on this desktop.
wine reg query 'HKCU\Software\Wine\Explorer' /v Desktop 2>/dev/null | grep -q "TAVIN-${display#:}" \
    || fail "the second run.sh took this desktop away from the prefix"

# 4. A confirmation, asked from the history node's menu ("履歴のクリア..."):
# Wine's own "キャンセル" on it; it cancels.
read -r rx ry _ _ <<<"$(rect_of tree "$viewer")"
xdotool mousemove $((rx + 50)) $((ry + 10)) click 1 sleep 0.5 click 3
node_menu=$(probe menu) || fail "the history node's menu did not open: $node_menu"
read -r mx my mw mh <<<"$(rect_of menu "$node_menu")"
xdotool mousemove $((mx + mw / 2)) $((my + 12)) click 1
check_task_dialog confirmation キャンセル
click_button キャンセル

# 4b. The settings, opened from the menu bar, on the page 形式フィルタ: its
# two-line note breaks after its first sentence, not before a last word alone.
read -r vx _ _ _ <<<"$(rect_of window "$viewer")"
read -r _ vy _ vh <<<"$(rect_of caption "$viewer")"
xdotool mousemove $((vx + 30)) $((vy + vh + 12)) click 1
tools_menu=$(probe menu) || fail "the menu ツール did not open: $tools_menu"
read -r mx my mw mh <<<"$(rect_of menu "$tools_menu")"
xdotool mousemove $((mx + mw / 2)) $((my + 12)) click 1
front=$(probe front '#32770') || fail "the settings did not open: $front"
xdotool key ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab
note=$(probe text '（バイト。') || fail "the settings page 形式フィルタ did not show: $note"
read -r nx ny nw nh <<<"$(rect_of text "$note")"
screenshot settings $nx $ny $nw $nh
lines=()
for half in 0 1; do
    read -r lw _ _ _ <<<"$(convert "$shots/settings.png" $(crop $nx $((ny + half * nh / 2)) $nw $((nh / 2))) \
        -format '%@' info: | tr 'x+' '  ')"
    lines+=("$lw")
done
echo "note $nx $ny $nw $nh, lines ${lines[*]} pixels wide"
[ "${lines[1]}" -ge $((3 * nh / 2)) ] && [ "${lines[1]}" -lt "$nw" ] \
    || fail "the note of 形式フィルタ does not break after its first sentence (lines ${lines[*]} pixels wide)"
xdotool key Escape
front=$(probe front TAVIN_Viewer) || fail "the viewer did not come back in front after the settings: $front"

# The tray icon on this screen, drawn at the right end of the taskbar (the
# only icon there), found on the screenshot by the name and clicked with the
# right button: sets menu to what the probe says of the menu that opens, and
# mx my mw mh to its place.
open_tray_menu() {
    local name=$1 taskbar tx ty tw th area_width iw ih ix iy
    taskbar=$(probe taskbar) || fail "no taskbar: $taskbar"
    echo "$taskbar"
    read -r tx ty tw th <<<"$(rect_of taskbar "$taskbar")"
    # What differs from the notification area's background at the right end.
    area_width=$((tw / 4))
    screenshot "$name" $((tx + tw - area_width)) $ty $area_width $th
    read -r iw ih ix iy <<<"$(convert "$shots/$name.png" $(crop $((tx + tw - area_width)) $ty $area_width $th) \
        -format '%@' info: | tr 'x+' '  ')"
    ix=$((tx + tw - area_width + ix))
    iy=$((ty + iy))
    echo "icon $ix $iy $iw $ih"
    [ "$iw" -ge 8 ] && [ "$iw" -le 40 ] && [ "$ih" -ge 8 ] && [ "$ih" -le 40 ] \
        || fail "no tray icon at the right end of the taskbar"
    [ "$(colours_in "$name" $ix $iy $iw $ih)" -ge 3 ] || fail "the tray icon is not drawn"
    xdotool mousemove $(centre $ix $iy $iw $ih) click 3
    menu=$(probe menu) || fail "the tray icon's menu did not open: $menu"
    echo "$menu"
    read -r mx my mw mh <<<"$(rect_of menu "$menu")"
}
# Its last item, 終了.
choose_quit() { xdotool mousemove $((mx + mw / 2)) $((my + mh - 10)) click 1; }

# 5. The tray icon, and its menu drawn when it is clicked there.
open_tray_menu tray
# Past the moment the icon's tip would come up, over the menu's corner by
# the pointer: that corner stays the menu's plain background.
sleep 1.5
screenshot menu $mx $my $mw $mh
[ "$(black_percent menu $mx $my $mw $mh)" -lt 50 ] && [ "$(colours_in menu $mx $my $mw $mh)" -ge 3 ] \
    || fail "the tray menu is a black box on the screen"
[ "$(colours_in menu $((mx + mw - 48)) $((my + mh - 22)) 44 18)" -eq 1 ] \
    || fail "something covers the tray menu's corner (the icon's tip?)"

# 6. Its last item ends TAVIN; the desktop stays, with notepad, and so does
# run.sh.
choose_quit
for _ in $(seq 300); do grep -q '^run: TAVIN ended' "$shots/run.log" && break; sleep 0.1; done
grep -q '^run: TAVIN ended (exit code 0)' "$shots/run.log" || fail "TAVIN did not end from its tray menu"
probe windows | grep -q '^Notepad .* visible ' || fail "notepad is not on the desktop after TAVIN ended"
kill -0 "$run_pid" 2>/dev/null || fail "run.sh ended with TAVIN, taking notepad's desktop"

# 7. run.sh again starts TAVIN on that desktop, and a copy is made in a
# notepad started after it: it opens in the desktop, in front.
"${run_sh[@]}" >"$shots/third-run.log" 2>&1 || fail "run.sh did not start TAVIN again: $(cat "$shots/third-run.log")"
grep -q '^run: TAVIN.exe runs on that desktop' "$shots/third-run.log" \
    || fail "run.sh did not say it started TAVIN on the desktop: $(cat "$shots/third-run.log")"
probe viewer >/dev/null || fail "TAVIN did not start again on the desktop"
dialog=$(probe dialog) || fail "no warning at the new start: $dialog"
click_button このまま使う
text="desktop check copy $RANDOM$RANDOM"
printf '%s' "$text" >"$work/copy.txt"
setsid wine notepad "Z:${work//\//\\}\\copy.txt" </dev/null >/dev/null 2>&1 &
front=$(probe front Notepad) || fail "notepad did not come in front: $front"
# A click into its text, then the keys, as a person copies.
xdotool mousemove 400 300 click 1 sleep 0.5 key ctrl+a ctrl+c
captured=
for _ in $(seq 300); do
    for blob in "$data"/blobs/*.bin; do
        [ -f "$blob" ] && iconv -f UTF-16LE -t UTF-8 "$blob" 2>/dev/null | grep -qF "$text" && captured=$blob
    done
    [ -n "$captured" ] && break
    sleep 0.1
done
screenshot copied
[ -n "$captured" ] || fail "TAVIN did not capture the copy"

# 8. Ctrl+C to the first run.sh: TAVIN saves the copy, notepad ends, and
# then the display goes.
kill -INT -- "-$run_pid"
for _ in $(seq 600); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run_pid" 2>/dev/null && fail "run.sh did not end at Ctrl+C"
wait "$run_pid"
status=$?
run_pid=
[ "$status" -eq 0 ] || fail "run.sh ended with status $status at Ctrl+C"
grep -q '^run: TAVIN.exe (process [0-9]*) ended' "$shots/run.log" || fail "run.sh did not end TAVIN as a session ends"
grep -q 'not every program ended' "$shots/run.log" && fail "the notepads did not end as a session ends"
grep -qF "preview = \"$text\"" "$data/history.toml" || fail "history.toml does not hold the copy made before Ctrl+C"
grep -q "blob = \"$(basename "$captured")\"" "$data/history.toml" || fail "history.toml does not name the copy's blob"
# The blobs left are those that history.toml names, as after 終了.
for blob in "$data"/blobs/*; do
    grep -q "\"$(basename "$blob")\"" "$data/history.toml" || fail "a blob that history.toml does not name is left: $blob"
done
kill -0 "$xvfb_pid" 2>/dev/null && fail "the display $display is still there after run.sh ended"
[ -n "$(vnc_greeting "$vnc_port")" ] && fail "the VNC server still listens on $vnc_port"

# 9. A new desktop with TAVIN alone: 終了 ends TAVIN, Wine closes the desktop
# with no program left on it, and run.sh ends with it, within 10 s.
start_desktop "$shots/last-run.log"
find_display_process
export DISPLAY=$display
dialog=$(probe dialog) || fail "no warning at the start of the last desktop: $dialog"
click_button このまま使う
front=$(probe front TAVIN_Viewer) || fail "the viewer did not come in front on the last desktop: $front"
open_tray_menu last-tray
screenshot last-menu $mx $my $mw $mh
choose_quit
quit_at=$(date +%s%N)
for _ in $(seq 150); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
took_ms=$((($(date +%s%N) - quit_at) / 1000000))
if kill -0 "$run_pid" 2>/dev/null; then
    screenshot left-after-quit
    fail "run.sh still runs $took_ms ms after 終了 with nothing else on its desktop (see left-after-quit.png)"
fi
wait "$run_pid"
status=$?
run_pid=
echo "run.sh ended $took_ms ms after 終了"
[ "$status" -eq 0 ] || fail "run.sh ended with status $status after 終了"
grep -q '^run: TAVIN ended (exit code 0)' "$shots/last-run.log" || fail "TAVIN did not end from its tray menu"
grep -q '^run: no program is left on the desktop' "$shots/last-run.log" \
    || fail "run.sh did not say that Wine closed the desktop: $(cat "$shots/last-run.log")"
[ "$took_ms" -le 10000 ] || fail "run.sh ended $took_ms ms after 終了, more than 10 s"
kill -0 "$xvfb_pid" 2>/dev/null && fail "the display $display is still there after run.sh ended"
echo "desktop check passed in $(($(date +%s) - started)) s (screenshots in $shots)"
