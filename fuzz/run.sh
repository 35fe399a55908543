#!/usr/bin/env bash
# Builds the SMF reader's libFuzzer target with clang in build-fuzz and runs it.
#   fuzz/run.sh [SECONDS] [libFuzzer flags...]      (default 60 seconds)
# New inputs go to fuzz-corpus-work/ (not committed). fuzz/corpus/ holds the seeds (*.mid)
# and min-*, a small set picked from earlier runs that keeps their coverage.
# A crash leaves its input as crash-* (or leak-*, timeout-*, oom-*) in the current folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${VELBRIN_FUZZ_BUILD:-$root/build-fuzz}
work=${VELBRIN_FUZZ_WORK:-$root/fuzz-corpus-work}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELBRIN_FUZZ=ON -DVELBRIN_GUI=OFF -DVELBRIN_WERROR=ON >/dev/null
cmake --build "$build" --target smf_fuzz -j2
mkdir -p "$work"

# Inputs up to 64 KiB; the reader's memory is proportional to the input, so 64 KiB of input
# stays far below these limits unless something allocates by a length read from the file.
exec "$build/fuzz/smf_fuzz" "$work" "$root/fuzz/corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=512 -malloc_limit_mb=64 -print_final_stats=1 "$@"
