#!/usr/bin/env bash
# Builds one libFuzzer target (clang 19 with the address and undefined
# behaviour sanitizers) and runs it from its seeds.
#   bash scripts/fuzz.sh TARGET [SECONDS] [more libFuzzer options]
# Targets: dib_fuzz webp_fuzz scale_fuzz hdrop_fuzz fuzz_text_tools
# toml_parse_fuzzer history_read_fuzz history_pieces_fuzz. The corpus grows
# in build/fuzz-corpus/TARGET (kept between runs); what fails lands in
# build/fuzz-findings/TARGET and is reported with a symbolized stack. One process: run it under taskset to
# choose its core. Default: 60 seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
target=${1:?"usage: fuzz.sh TARGET [SECONDS] [libFuzzer options]"}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))

case $target in
    dib_fuzz) module=images; seeds=(fuzz/images/dib_seeds); options=(-max_len=65536) ;;
    webp_fuzz) module=images; seeds=(fuzz/images/webp_seeds); options=(-max_len=65536) ;;
    scale_fuzz) module=images; seeds=(fuzz/images/scale_seeds); options=(-max_len=8192) ;;
    hdrop_fuzz) module=clipboard; seeds=(fuzz/clipboard/hdrop_seeds); options=(-max_len=4096) ;;
    fuzz_text_tools) module=tools; seeds=(fuzz/tools/seeds); options=(-max_len=4096) ;;
    history_read_fuzz)
        module=store; seeds=(fuzz/store/history_read_seeds)
        options=(-dict=fuzz/store/history_read.dict -max_len=1024) ;;
    history_pieces_fuzz) module=store; seeds=(); options=(-max_len=64) ;;
    toml_parse_fuzzer)
        module=toml
        seeds=()
        [ -d "$root/../shared/toml-test" ] && seeds=("$root/../shared/toml-test")
        options=(-dict=fuzz/toml/toml.dict -max_len=8192) ;;
    *) echo "fuzz.sh: no target $target" >&2; exit 2 ;;
esac

# Runs started together (one a core) set up and build one after another.
mkdir -p build
(
    flock 9
    bash scripts/setup.sh --fuzz
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target "$target"
) 9>build/fuzz.lock
binary=build/fuzz/fuzz/$module/$target

# Readable stacks: the symbolizer of the compiler's own release.
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-19/bin/llvm-symbolizer}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
corpus=build/fuzz-corpus/$target
findings=build/fuzz-findings/$target
mkdir -p "$corpus" "$findings"
exec "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" "${options[@]}" "$@" \
    "$corpus" "${seeds[@]}"
