#!/usr/bin/env bash
# Sets up, builds and starts TAVIN.exe under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh --desktop
cmake --preset windows >/dev/null
cmake --build --preset windows --target TAVIN -j "$(nproc)"

source scripts/wine-env.sh
wine_prefix_ready
with_display wine "$root/build/windows/bin/TAVIN.exe"
