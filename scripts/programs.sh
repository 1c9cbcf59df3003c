# Sourced by test.sh: the outside programs that building and the tests call,
# and the files they read, each with the Debian packages that bring it (all
# in setup.sh's list). test.sh checks them before the tests start, so a
# missing one is named instead of failing a test that cannot say why. A name
# with a slash is a file, any other a program.
test_programs=(
    "cmake cmake"
    "ninja ninja-build"
    "g++ g++"
    "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix"
    "wine wine wine64"
    "wineserver wine"
    "Xvfb xvfb"
    "xvfb-run xvfb"
    "xauth xauth"
    "xdotool xdotool"
    # The end-to-end screenshots and the desktop check.
    "/usr/bin/import imagemagick"
    "/usr/bin/convert imagemagick"
    "x11vnc x11vnc"
    # run.sh finds the VNC server it ends by its command line.
    "pgrep procps"
    "/usr/share/i18n/locales/ja_JP locales"
    # The settings dialog's labels are measured in the interface's Japanese font.
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc fonts-noto-cjk"
)

# Prints one line naming the first missing program or file and returns 1.
require_test_programs() {
    local entry program packages
    for entry in "${test_programs[@]}"; do
        read -r program packages <<<"$entry"
        if [[ $program == */* ]]; then
            if [ ! -e "$program" ]; then
                echo "file missing: $program (from $packages; bash scripts/setup.sh installs it)" >&2
                return 1
            fi
        elif ! command -v "$program" >/dev/null 2>&1; then
            echo "program missing: $program (from $packages; bash scripts/setup.sh installs it)" >&2
            return 1
        fi
    done
}
