#!/usr/bin/env bash
# Sets up, builds and runs every test: the Windows-free code natively with
# sanitizers, then the Windows executables under Wine on a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
source scripts/programs.sh
require_test_programs

jobs=$(nproc)
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

status=0
ctest --preset host -j "$jobs" || status=1

source scripts/wine-env.sh
wine_session ctest --preset windows -j "$jobs" || status=1
exit $status
