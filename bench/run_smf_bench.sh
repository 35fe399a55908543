#!/usr/bin/env bash
# Measures the SMF reader on the two large generated files: smf_bench (plain read against the
# reader alone, lines, bytes per line, peak memory), smf-list printing the 10 MB file, and the
# whole import into the window's log under the offscreen platform (log_bench FILE).
#   bench/run_smf_bench.sh [FOLDER_FOR_THE_FILES]
# The files are made once by ../shared/bench/make_big_smf.py (about 15 s, the same bytes
# every time) and kept in the folder, by default ~/.cache/velbrin-smf-bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/../shared/bench/make_big_smf.py"
files=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/velbrin-smf-bench}
build=${VELBRIN_BENCH_BUILD:-$root/build-smf-release}
big="$files/stress_f1_16trk_rs.mid"
single="$files/stress_f0_1trk_nors.mid"

if [ ! -s "$big" ] || [ ! -s "$single" ]; then
    mkdir -p "$files"
    python3 "$generator" --out "$files"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBRIN_GUI=ON >/dev/null
cmake --build "$build" --target smf_bench smf-list log_bench -j2 >/dev/null

# One process per file, so that each peak memory figure belongs to its own file.
"$build/bench/smf_bench" "$big"
"$build/bench/smf_bench" "$single"

echo "smf-list on $(basename "$big"), $("$build/smf-list" "$big" | wc -l) output lines, to /dev/null:"
TIMEFORMAT='  %R s wall, %U s user, %S s system'
for run in 1 2 3; do
    time "$build/smf-list" "$big" >/dev/null
done

echo "whole import into the log, shown (offscreen):"
for file in "$big" "$single"; do
    /usr/bin/time -f '  peak RSS %M KiB' "$build/bench/log_bench" "$file" 2>&1 | grep -v XDG_RUNTIME
done
