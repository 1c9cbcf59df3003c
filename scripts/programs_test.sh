#!/usr/bin/env bash
# The test run's check of the programs it needs: a missing one is named on
# one line, and a full set passes quietly.
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/programs.sh"

failures=0
expect() {
    local what=$1 want_status=$2 want_text=$3 output status
    output=$(require_test_programs 2>&1)
    status=$?
    if [ "$status" -ne "$want_status" ] || [ "$output" != "$want_text" ]; then
        echo "FAIL $what: status $status, output: $output"
        failures=$((failures + 1))
    fi
}

test_programs=("bash bash" "env coreutils")
expect "all there" 0 ""

test_programs=("bash bash" "tavin-no-such-program some-package" "another-missing other")
expect "one missing" 1 "program missing: tavin-no-such-program (from some-package; bash scripts/setup.sh installs it)"

test_programs=("bash bash" "/tavin/no/such/file.ttc some-fonts")
expect "a file missing" 1 "file missing: /tavin/no/such/file.ttc (from some-fonts; bash scripts/setup.sh installs it)"

# Every package the check names is one that setup.sh installs by default.
source "$(cd "$(dirname "$0")" && pwd)/programs.sh"
installed=" $(sed -n '/^packages=(/,/)/p' "$(dirname "$0")/setup.sh" | tr -d '()\n' | sed 's/packages=//') "
for entry in "${test_programs[@]}"; do
    read -r _ packages <<<"$entry"
    for package in $packages; do
        if [[ $installed != *" $package "* ]]; then
            echo "FAIL setup.sh does not install $package"
            failures=$((failures + 1))
        fi
    done
done

[ "$failures" -eq 0 ] && echo "4 passed, 0 failed"
exit "$failures"
