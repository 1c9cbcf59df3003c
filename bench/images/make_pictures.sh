#!/usr/bin/env bash
# Makes the real pictures that webp_encode_bench encodes, as binary PPM files
# in the folder given (build/bench-pictures by default; never committed):
# photographs, renders, illustrations and gradients from Debian's wallpaper
# packages, and screenshots of a desktop, a terminal and a dialog taken under
# Xvfb. Installs the packages it needs (as root or through sudo).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/bench-pictures}" && cd "${1:-$root/build/bench-pictures}" && pwd)

packages=(imagemagick mate-backgrounds ukui-wallpapers gnome-backgrounds desktop-base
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
fill $bg/2004default.jpg render-ribbons
fill $bg/string.jpg render-swirl
fill $bg/gnome/truchet-l.webp render-truchet
fill /usr/share/desktop-base/homeworld-theme/wallpaper/contents/images/1920x1080.svg render-homeworld
fill $bg/calla.png illustration-calla
fill $bg/firstgeneration.jpg illustration-robot
fill $bg/mate/abstract/Elephants.jpg illustration-elephants
fill $bg/gnome/drool-l.svg illustration-drool
fill $bg/fluent-color.png gradient-fluent
fill $bg/warty-final-ubuntu.png gradient-warty
fill $bg/mate/desktop/Ubuntu-Mate-Cold-no-logo.png gradient-mate-cold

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
EOF
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/shoot.sh" "$work" "$out"
echo "$(ls "$out"/*.ppm | wc -l) pictures in $out"
