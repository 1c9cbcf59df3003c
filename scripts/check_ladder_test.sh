#!/usr/bin/env bash
# The ladder check on small trees: each case writes one file with one include
# and expects the check to pass or to fail with a given line.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_ladder.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | include | expected: "pass" or a piece of the failure line
cases=(
    "src/store/a.cpp|config/x.hpp|pass"
    "src/store/a.cpp|store/x.hpp|pass"
    "tests/store/a_test.cpp|support/temp_dir.hpp|pass"
    "bench/config/a.cpp|utf/x.hpp|pass"
    "src/config/a.cpp|store/x.hpp|config (rung 2) includes store (rung 3)"
    "tests/config/a_test.cpp|store/helpers.hpp|config (rung 2) includes store (rung 3)"
    "src/toml/a.cpp|tools/x.hpp|toml (rung 1) includes tools (rung 1)"
    "src/store/a.cpp|support/temp_dir.hpp|includes support/, which is not on the ladder"
    "src/store/a.cpp|gui/x.hpp|includes gui/, which is not on the ladder"
    "src/extra/a.cpp|extra/b.hpp|folder src/extra is not on the ladder"
)

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/src" "$tree/$(dirname "$file")"
    # viewer has no folder yet: a rung may wait for its folder.
    printf '# bottom first\nutf\ntoml tools   # one rung\nconfig\nstore\nviewer\n' >"$tree/src/ladder.txt"
    printf '#include "%s"\n' "$include" >"$tree/$file"
    output=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ "$expected" = pass ]; then
        [ $status -eq 0 ] || { echo "FAIL: $file including $include should pass: $output"; failures=$((failures + 1)); }
    elif [ $status -eq 0 ] || [[ "$output" != *"$expected"* ]]; then
        echo "FAIL: $file including $include: expected \"$expected\", got (status $status): $output"
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} cases, $failures failed"
[ $failures -eq 0 ]
