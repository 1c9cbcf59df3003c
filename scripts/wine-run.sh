#!/usr/bin/env bash
# Runs a Windows executable under Wine with a prefix of the project's own,
# created without the Mono and Gecko prompts.
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Twice in many runs a test ended in 10 ms with a failure and said nothing,
# before its program can have begun; with Wine's messages off, this line is
# then all that tells Wine's own start from the program's.
start=$(date +%s%N)
wine "$@"
status=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$status" -ne 0 ] && [ "$elapsed" -lt 100 ]; then
    echo "wine-run.sh: wine ended with status $status after $elapsed ms, before the program can have run" >&2
fi
exit "$status"
