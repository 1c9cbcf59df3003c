#!/usr/bin/env bash
# Makes the real pictures that webp_encode_bench encodes, as binary PPM files
# in the folder given (build/bench-pictures by default; never committed):
# photographs, renders, illustrations and gradients from Debian's wallpaper
# packages, and screenshots taken under Xvfb: a desktop with windows, a
# terminal and a dialog window by themselves, and whole screens filled by a
# terminal or showing a dialog. Installs the packages it needs (as root or
# through sudo; scripts/setup.sh --bench installs them too).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/bench-pictures}" && cd "${1:-$root/build/bench-pictures}" && pwd)

packages=(imagemagick libmagickcore-6.q16-6-extra mate-backgrounds ukui-wallpapers gnome-backgrounds desktop-base
          xvfb xauth x11-apps xterm xdotool wine wine64 fonts-wine fonts-dejavu-core)
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    as_root apt-get update -q
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bg=/usr/share/backgrounds
# A photograph at its own resolution: the middle 1920 × 1080 pixels.
crop() { convert "$1" -gravity center -crop 1920x1080+0+0 +repage -depth 8 "$out/$2.ppm"; }
# A wallpaper as a full-HD desktop shows it: scaled to cover, then cut.
fill() { convert -background none "$1" -resize '1920x1080^' -gravity center -extent 1920x1080 -flatten \
             -depth 8 "$out/$2.ppm"; }

crop $bg/mate/nature/Aqua.jpg photo-aqua
crop $bg/mate/nature/LadyBird.jpg photo-ladybird
crop $bg/mate/nature/Storm.jpg photo-storm
crop $bg/mate/nature/YellowFlower.jpg photo-yellowflower
crop $bg/mate/nature/Garden.jpg photo-garden
crop $bg/mate/nature/TwoWings.jpg photo-twowings
crop $bg/Bridge_by_Sander_Klootwijk.jpg photo-bridge
crop $bg/Dragonfly_by_Bolly.jpg photo-dragonfly
crop $bg/Kleiber_by_Lukas_Baubkus.jpg photo-kleiber
crop $bg/sunset_by_Aitzol_Berasategi.jpg photo-sunset
# Photographs shrunk to the screen, as a desktop shows them: smoother.
fill $bg/umang_by_Abhishek_Mudgal.jpg smoothphoto-umang
fill $bg/seeding_by_Clements_Engelhardt.jpg smoothphoto-seeding
fill $bg/life_by_Aitzol_Berasategi.jpg smoothphoto-life
fill $bg/mate/nature/Wood.jpg smoothphoto-wood
fill $bg/picosdeeuropa_by_Aitzol_Berasategi.jpg smoothphoto-picos
fill $bg/aitzgorri_by_Aitzol_Berasategi.jpg smoothphoto-aitzgorri
fill $bg/2004default.jpg render-ribbons
fill $bg/string.jpg render-swirl
fill $bg/gnome/truchet-l.webp render-truchet
fill /usr/share/desktop-base/homeworld-theme/wallpaper/contents/images/1920x1080.svg render-homeworld
fill $bg/Fossa_by_Jasper_Roks.jpg render-fossa
fill $bg/Infinite-Sea_by_Aury88.jpg render-infinitesea
fill $bg/analogpattern_by_Peter_Nerlich.jpg render-analogpattern
fill $bg/gnome/pixels-l.webp render-pixels
fill $bg/calla.png illustration-calla
fill $bg/firstgeneration.jpg illustration-robot
fill $bg/mate/abstract/Elephants.jpg illustration-elephants
fill $bg/gnome/drool-l.svg illustration-drool
fill $bg/city.png illustration-city
fill $bg/goldfish.png illustration-goldfish
fill $bg/the-mouse.jpg illustration-mouse
fill $bg/fluent-color.png gradient-fluent
fill $bg/warty-final-ubuntu.png gradient-warty
fill $bg/mate/desktop/Ubuntu-Mate-Cold-no-logo.png gradient-mate-cold
fill $bg/mate/abstract/Flow.png gradient-flow
fill $bg/mate/abstract/Silk.png gradient-silk

# The screenshots: Windows programs under Wine (which draws their frames
# itself) and a terminal, over a photograph on the desktop. A prefix of their
# own keeps the test prefix as it is.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert $bg/mate/nature/LadyBird.jpg -resize '1920x1080^' -gravity center -extent 1920x1080 "$work/wallpaper.png"
cat >"$work/shoot.sh" <<'EOF'
set -euo pipefail
work=$1 out=$2
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
display -window root "$work/wallpaper.png" || true  # sets the picture, yet reports failure
wine notepad /usr/share/common-licenses/GPL-3 >/dev/null 2>&1 &
notepad=$(timeout 60 xdotool search --sync --name 'Notepad' | head -1)
wine winecfg >/dev/null 2>&1 &
dialog=$(timeout 60 xdotool search --sync --name 'Wine configuration' | head -1)
xterm -geometry 110x40+900+420 -fa Monospace -fs 10 -bg '#1e1e1e' -fg '#d0d0d0' \
      -e bash -c 'ls -l --color=always /usr/lib/x86_64-linux-gnu | head -60; sleep 600' &
xterm_pid=$!
terminal=$(timeout 60 xdotool search --sync --class xterm | head -1)
xdotool windowmove "$notepad" 60 40 windowsize "$notepad" 1000 760
xdotool windowmove "$dialog" 1300 80
sleep 3  # nothing tells when the programs have drawn
xwd -root -silent | convert xwd:- -depth 8 "$out/screenshot-desktop.ppm"
# A window is shot as the screen shows it, so each comes to the top first.
for shot in terminal dialog; do
    xdotool windowraise "${!shot}"
    sleep 1
    xwd -id "${!shot}" -silent | convert xwd:- -depth 8 "$out/screenshot-$shot.ppm"
done
wineserver -k || true
kill "$xterm_pid" 2>/dev/null || true

# Whole screens: a terminal filling the screen, and a dialog over a plain
# or a pictured desktop, as the clipboard gets them from Print Screen.
full_terminal() {  # name, colours, command
    xterm -fa Monospace -fs 11 $2 -e bash -c "$3; sleep 600" &
    local pid=$! window
    window=$(timeout 60 xdotool search --sync --pid "$pid" | head -1)
    xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
    sleep 2
    xwd -root -silent | convert xwd:- -depth 8 "$out/terminal-$1.ppm"
    kill "$pid" 2>/dev/null || true
    sleep 1
}
dark="-bg #1e1e1e -fg #d0d0d0"
full_terminal listing "$dark" 'ls -l --color=always /usr/lib/x86_64-linux-gnu | head -58'
full_terminal prose "$dark" 'cat /usr/share/common-licenses/GPL-3 | head -400 | tail -58'
full_terminal sparse "$dark" 'uname -a; echo; df -h / /tmp; echo; date'
full_terminal table "-bg white -fg black" 'dpkg -l | head -62 | cut -c1-220'

desktop() {  # a colour, or a picture file
    if [ -f "$1" ]; then display -window root "$1" || true
    else convert -size 1920x1080 "xc:$1" "$work/plain.png"; display -window root "$work/plain.png" || true; fi
}
full_dialog() {  # name, desktop, window title, program...
    local name=$1 title=$3 window
    desktop "$2"
    shift 3
    wine "$@" >/dev/null 2>&1 &
    window=$(timeout 60 xdotool search --sync --name "$title" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowmove "$window" $(((1920 - WIDTH) / 2)) $(((1080 - HEIGHT) / 2))
    sleep 3
    xwd -root -silent | convert xwd:- -depth 8 "$out/dialog-$name.ppm"
    wineserver -k || true
    sleep 1
}
full_dialog winecfg '#3a6ea5' 'Wine configuration' winecfg
full_dialog uninstaller '#202020' 'Add/Remove Programs' uninstaller
full_dialog taskmgr "$work/wallpaper.png" 'Task Manager' taskmgr
full_dialog about '#c0c0c0' 'About' winver
EOF
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/shoot.sh" "$work" "$out"
echo "$(ls "$out"/*.ppm | wc -l) pictures in $out"
