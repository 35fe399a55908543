#!/usr/bin/env bash
# Imports through the real "Import SMF" button and open dialog, under a real X server (Xvfb):
# for files of 10 MB, 200 MB and 1 GB (made by make_stress_smf), on a quiet machine and with
# two busy loops beside it, the time from choosing the file to the progress dialog on screen,
# the longest time the window went without repainting, and the whole import's time; then one
# Cancel at half way and the time until the import ends. The 1 GB file runs under an 8 GiB
# address-space limit, where it is refused as too large to list, as it is meant to be.
#   bench/run_import_bench.sh [MEGABYTES...]        (default: 10 200 1000)
# Needs Xvfb (Debian's xvfb). VELBRIN_BENCH_FILES and VELBRIN_BENCH_KEEP=1 work as in
# run_smf_bench.sh. Every process it starts is stopped by its id.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELBRIN_BENCH_BUILD:-$root/build-smf-release}
files=${VELBRIN_BENCH_FILES:-$build/smf-bench-files}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 200 1000)
limit=$((8 << 30))

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBRIN_GUI=ON >/dev/null
cmake --build "$build" --target import_bench make_stress_smf -j2 >/dev/null

work=$(mktemp -d)
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    pids=()
}
cleanup() {
    stop_all
    [ -z "${xvfb:-}" ] || { kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
    if [ "${VELBRIN_BENCH_KEEP:-0}" != 1 ]; then
        rm -f "$files"/stress_mixed_*mb.mid
        rmdir "$files" 2>/dev/null || true
    fi
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
export JACK_NO_START_SERVER=1

mkdir -p "$files"
inputs=()
for mb in "${sizes[@]}"; do
    inputs+=("$files/stress_mixed_${mb}mb.mid")
    [ -s "${inputs[-1]}" ] || "$build/bench/make_stress_smf" mixed "$mb" "${inputs[-1]}" >/dev/null
done

# One import in a fresh process; the 1 GB file under the address-space limit.
import_once() { # FILE [--cancel]
    local size
    size=$(stat -c %s "$1")
    if [ "$size" -ge $((1 << 30)) ] || [ "$size" -ge 1000000000 ]; then
        prlimit --as="$limit" "$build/bench/import_bench" "$@" 2>/dev/null
    else
        "$build/bench/import_bench" "$@" 2>/dev/null
    fi | sed 's/^/    /'
}

run_all() {
    for file in "${inputs[@]}"; do
        echo "  $(basename "$file"):"
        import_once "$file"
        echo "  $(basename "$file"), Cancel at half way:"
        import_once "$file" --cancel
    done
}

echo "== quiet"
run_all
echo "== two busy loops beside it"
for _ in 1 2; do
    (while :; do :; done) &
    pids+=($!)
done
run_all
stop_all
