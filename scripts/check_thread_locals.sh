#!/usr/bin/env bash
# Fails when a library of the Windows build gives a thread-local object a
# destructor. Under MinGW such a destructor runs after the thread's storage
# has been freed, on memory that another thread may own by then: a rare crash
# or a corrupted heap when threads end. Thread-local values must be trivially
# destructible (a pointer, a number, a handle).
#   scripts/check_thread_locals.sh NM BUILD_DIR
set -euo pipefail
nm=$1
dir=$2

mapfile -d '' libraries < <(find "$dir" -name 'libtavin_*.a' -print0)
if [ ${#libraries[@]} -eq 0 ]; then
    echo "check_thread_locals: no libtavin_*.a under $dir (build first)" >&2
    exit 1
fi
found=$("$nm" -A "${libraries[@]}" 2>/dev/null | grep ' U __cxa_thread_atexit' || true)
if [ -n "$found" ]; then
    echo "thread-local objects with a destructor in:"
    sed -E 's/^([^:]+):([^:]+):.*/  \1 (\2)/' <<<"$found"
    exit 1
fi
echo "${#libraries[@]} libraries, no thread-local object with a destructor"
