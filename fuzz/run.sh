#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each in turn: the SMF reader
# for half of SECONDS, the .syx splitter and the System Exclusive hex text for a quarter each.
#   fuzz/run.sh [SECONDS] [libFuzzer flags...]      (default 60 seconds)
# New inputs go to fuzz-corpus-work/TARGET/ (not committed). fuzz/corpus/ holds the SMF seeds
# (*.mid) and min-*, a small set picked from earlier runs that keeps their coverage;
# fuzz/corpus-syx/ and fuzz/corpus-hex/ the seeds of the other two.
# A crash leaves its input as crash-* (or leak-*, timeout-*, oom-*) in the current folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${VELBRIN_FUZZ_BUILD:-$root/build-fuzz}
work=${VELBRIN_FUZZ_WORK:-$root/fuzz-corpus-work}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELBRIN_FUZZ=ON -DVELBRIN_GUI=OFF -DVELBRIN_WERROR=ON >/dev/null
cmake --build "$build" --target smf_fuzz syx_fuzz hex_fuzz -j2

# Runs fuzzer $1 on the seeds of folder $2 for $3 seconds, with the flags that follow.
# Inputs up to 64 KiB; the readers' memory is proportional to the input, so 64 KiB of input
# stays far below these limits unless something allocates by a length read from the input.
fuzz() {
    local target=$1 seeds=$2 time=$3
    shift 3
    mkdir -p "$work/$target"
    echo "== $target for $time s"
    "$build/fuzz/$target" "$work/$target" "$root/fuzz/$seeds" \
        -max_total_time="$time" -max_len=65536 -timeout=10 \
        -rss_limit_mb=512 -malloc_limit_mb=64 -print_final_stats=1 "$@"
}
fuzz smf_fuzz corpus $((seconds / 2)) "$@"
fuzz syx_fuzz corpus-syx $((seconds / 4)) "$@"
fuzz hex_fuzz corpus-hex $((seconds / 4)) "$@"
