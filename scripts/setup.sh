#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test TAVIN, and
# builds libwebp for MinGW once. Fast when everything is already there.
#   bash scripts/setup.sh [--fuzz] [--desktop] [--bench]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${TAVIN_BUILD_DIR:-$root/build}
deps=$build_root/deps

# What building and the tests need. scripts/programs.sh names the programs
# and files among them that the test run checks; its test keeps the two lists
# in step.
packages=(googletest libfmt-dev libwebp-dev dpkg-dev cmake ninja-build g++ g++-mingw-w64-x86-64-posix
          wine wine64 fonts-wine xvfb xauth xdotool x11-apps imagemagick fonts-noto-cjk locales x11vnc procps)
# Options add what other work needs; the tests need none of them.
#   --fuzz:    the fuzz preset's compiler, its sanitizer and fuzzer runtimes,
#              and the symbolizer that turns their reports' addresses into
#              source lines.
#   --desktop: what a person looking at the program needs beyond that:
#              nothing now (the VNC server, Wine's fonts, the Japanese locale
#              and font and the screenshot tool come with what the tests
#              need, since the desktop check runs the desktop as run.sh
#              starts it).
#   --bench:   what the bench preset needs (Google Benchmark, and toml++ as the
#              TOML reader's yardstick). The pictures of the WebP benchmark are
#              made by bench/images/make_pictures.sh.
for option in "$@"; do
    case "$option" in
        --fuzz) packages+=(clang-19 libclang-rt-19-dev llvm-19) ;;
        --desktop) ;;
        --bench) packages+=(libbenchmark-dev libtomlplusplus-dev libmagickcore-6.q16-6-extra
                            mate-backgrounds ukui-wallpapers gnome-backgrounds desktop-base xterm
                            fonts-wine fonts-dejavu-core) ;;
        *) echo "setup.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
say() { echo "setup: $*"; }

# Runs apt-get; while another install (an update running in the background,
# a second terminal) holds a package lock, waits for it, saying so, for up to
# ten minutes rather than failing at once. Other failures end at once.
apt_get() {
    local log waited=0 status
    log=$(mktemp)
    while true; do
        set +e
        as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1 | tee "$log"
        status=${PIPESTATUS[0]}
        set -e
        if [ "$status" -eq 0 ] || [ "$waited" -ge 600 ] \
            || ! grep -q 'Could not get lock\|Unable to acquire the dpkg frontend lock' "$log"; then
            rm -f "$log"
            return "$status"
        fi
        say "another install holds the package lock; waiting for it (${waited} s of 600 so far)"
        sleep 10
        waited=$((waited + 10))
    done
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_src=0
[ -f "$deps/libwebp/lib/libwebp.a" ] || need_src=1
if [ "$need_src" -eq 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # Source entries for the same suites as the binary ones.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | as_root tee /etc/apt/sources.list.d/tavin-deb-src.sources >/dev/null
    else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | as_root tee /etc/apt/sources.list.d/tavin-deb-src.list >/dev/null
    fi
    missing+=(__update_for_sources__)
fi

if [ "${#missing[@]}" -gt 0 ]; then
    real=()
    for p in "${missing[@]}"; do [ "$p" = __update_for_sources__ ] || real+=("$p"); done
    say "reading the package lists"
    apt_get update -q
    if [ "${#real[@]}" -gt 0 ]; then
        say "installing ${real[*]}"
        apt_get install -y -q --no-install-recommends "${real[@]}"
    fi
fi

# Wine takes its language, and the formats of dates and numbers, from the
# Unix locale: run.sh runs TAVIN in the Japanese one.
if ! locale -a 2>/dev/null | grep -qx 'ja_JP.utf8'; then
    say "making the Japanese locale ja_JP.UTF-8"
    grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null \
        || echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

if [ "$need_src" -eq 1 ]; then
    work=$deps/src
    say "building libwebp for MinGW from Debian's source package (a few minutes, once)"
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -q --download-only libwebp >/dev/null && dpkg-source -x --skip-patches ./libwebp_*.dsc libwebp >/dev/null 2>&1 || dpkg-source -x ./libwebp_*.dsc libwebp >/dev/null)
    cmake -S "$work/libwebp" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/libwebp" \
        -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
        -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
        -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
        -DWEBP_BUILD_EXTRAS=OFF -DWEBP_USE_THREAD=OFF >/dev/null
    cmake --build "$work/build" >/dev/null
    cmake --install "$work/build" >/dev/null
    rm -rf "$work"
    say "libwebp is in $deps/libwebp"
fi
