#!/usr/bin/env bash
# Measures the MIDI file import on generated files: for each, one import in a fresh process
# (time, lines, store bytes, peak memory against the store's bytes), then smf-list printing
# the 10 MB file beside midicsv (Debian's midicsv; skipped when it is not installed) and
# printing the largest file, the refusal of the largest file under an address-space limit, and the
# whole import into the window's log under the offscreen platform (log_bench FILE).
#   bench/run_smf_bench.sh [MEGABYTES...]        (default: 10 200 1000)
# The files are made by bench/make_stress_smf (format 1, 16 tracks, running status, about
# 2.9 bytes an event; and a 4.6 MB format-0 file without running status) in a scratch
# folder and deleted at the end; VELBRIN_BENCH_FILES names another folder, and
# VELBRIN_BENCH_KEEP=1 keeps them there for the next run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELBRIN_BENCH_BUILD:-$root/build-smf-release}
files=${VELBRIN_BENCH_FILES:-$build/smf-bench-files}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 200 1000)
limit=${VELBRIN_BENCH_AS_LIMIT:-$((8 << 30))}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBRIN_GUI=ON >/dev/null
cmake --build "$build" --target smf_bench smf-list make_stress_smf log_bench -j2 >/dev/null

mkdir -p "$files"
if [ "${VELBRIN_BENCH_KEEP:-0}" != 1 ]; then
    trap 'rm -f "$files"/stress_*.mid; rmdir "$files" 2>/dev/null || true' EXIT
fi
make_file() { # KIND MEGABYTES FILE
    [ -s "$3" ] || "$build/bench/make_stress_smf" "$1" "$2" "$3"
}

plain="$files/stress_plain_4mb.mid"
make_file plain 4 "$plain"
mixed=()
for mb in "${sizes[@]}"; do
    mixed+=("$files/stress_mixed_${mb}mb.mid")
    make_file mixed "$mb" "${mixed[-1]}"
done

echo "== one import per process"
for file in "$plain" "${mixed[@]}"; do
    "$build/bench/smf_bench" "$file"
done

first=${mixed[0]}
echo "== smf-list on $(basename "$first"), $("$build/smf-list" "$first" | wc -l) output lines, to /dev/null"
echo "   beside midicsv (Debian's midicsv package) on the same file, turn about"
for run in 1 2 3; do
    /usr/bin/time -f '  smf-list %e s wall, peak RSS %M KiB' "$build/smf-list" "$first" >/dev/null
    if command -v midicsv >/dev/null; then
        /usr/bin/time -f '  midicsv  %e s wall, peak RSS %M KiB' midicsv "$first" >/dev/null
    fi
done
echo "   smf-list on $(basename "${mixed[-1]}"): memory stays that of the 10 MB file"
/usr/bin/time -f '  smf-list %e s wall, peak RSS %M KiB' "$build/smf-list" "${mixed[-1]}" >/dev/null

largest=${mixed[-1]}
echo "== $(basename "$largest") under prlimit --as=$limit"
prlimit --as="$limit" "$build/bench/smf_bench" "$largest"

echo "== whole import into the log, shown (offscreen)"
for file in "$plain" "$first"; do
    /usr/bin/time -f '  peak RSS %M KiB' "$build/bench/log_bench" "$file" 2>&1 | grep -v XDG_RUNTIME
done
