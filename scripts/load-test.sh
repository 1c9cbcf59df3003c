#!/usr/bin/env bash
# Runs the built test suites again and again on two cores that stress-ng
# keeps busy, two tests at a time, as on a loaded two-core CI machine: no test
# may depend on how fast the machine is. Build first (bash scripts/test.sh).
#   bash scripts/load-test.sh [RUNS] [CORES]     default: 20 runs on cores 0,1
# Stops at the first failing run; the logs of every run are in build/load-test/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-20}
cores=${2:-0,1}

if ! command -v stress-ng >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y -q stress-ng >/dev/null; else sudo apt-get install -y -q stress-ng >/dev/null; fi
fi
logs=build/load-test
rm -rf "$logs" && mkdir -p "$logs"

count=$(( $(tr -cd , <<<"$cores" | wc -c) + 1 ))
taskset -c "$cores" stress-ng --cpu "$count" --timeout 0 >/dev/null 2>&1 &
stress=$!
trap 'kill "$stress" 2>/dev/null' EXIT

source scripts/wine-env.sh
for run in $(seq "$runs"); do
    start=$(date +%s)
    if taskset -c "$cores" ctest --preset host -j 2 >"$logs/host-$run.log" 2>&1 &&
        taskset -c "$cores" bash -c 'root=$1; source scripts/wine-env.sh; wine_session ctest --preset windows -j 2' _ "$root" \
            >"$logs/windows-$run.log" 2>&1; then
        echo "run $run of $runs passed in $(( $(date +%s) - start )) s"
    else
        echo "run $run of $runs FAILED (see $logs/)"
        exit 1
    fi
done
echo "$runs passed, 0 failed"
