#!/usr/bin/env bash
# Fails when an include climbs the ladder of src/ladder.txt: a file in a module
# folder (under src/, tests/, bench/ or fuzz/) may include its own folder and
# folders on lower rungs only. tests/support is open to every test.
#   scripts/check_ladder.sh [root]     (default: the repository)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

files=()
for top in src tests bench fuzz; do
    [ -d "$top" ] || continue
    while IFS= read -r -d '' f; do files+=("$f"); done \
        < <(find "$top" -mindepth 2 -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.c' \) -print0)
done
[ ${#files[@]} -gt 0 ] || exit 0

# One line per include: file, line number, included folder.
{ grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "${files[@]}" || true; } |
    sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"/]+)\/.*/\1 \2 \3/' |
    awk -v ladder=src/ladder.txt '
        BEGIN {
            rung = 0
            while ((getline line < ladder) > 0) {
                sub(/#.*/, "", line)
                n = split(line, names, /[ \t]+/)
                seen = 0
                for (i = 1; i <= n; i++) if (names[i] != "") { level[names[i]] = rung; seen = 1 }
                rung += seen
            }
        }
        {
            split($1, parts, "/")
            top = parts[1]; own = parts[2]; target = $3
            if (!(own in level) && !(own == "support" && top != "src")) {
                if (!(($1) in reported)) print $1 ": folder " top "/" own " is not on the ladder (src/ladder.txt)"
                reported[$1] = 1; bad = 1; next
            }
            if (target == own || (target == "support" && top != "src")) next
            if (!(target in level)) {
                print $1 ":" $2 ": includes " target "/, which is not on the ladder"; bad = 1; next
            }
            if (own == "support") next
            if (level[target] >= level[own]) {
                print $1 ":" $2 ": " own " (rung " level[own] ") includes " target " (rung " level[target] ")"
                bad = 1
            }
        }
        END { exit bad }'
