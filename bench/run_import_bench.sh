#!/usr/bin/env bash
# Imports through the real "Import SMF" button and open dialog, under a real X server (Xvfb):
# for files of 10 MB, 200 MB and 1 GB (made by make_stress_smf), on a quiet machine, with two
# busy loops beside it, and with the program and two busy loops on the same two cores, the
# time from choosing the file to the progress dialog on screen (and to the open dialog's close
# and end on the way), the longest time the window went without repainting, and the whole
# import's time; then one Cancel at half way and the time until the import ends. The log a
# file of at most 200 MB gave is then saved as text through the log's menu (50 M lines for
# 200 MB), whole and with a Cancel at half way, with the same figures. Each case runs
# VELBRIN_BENCH_RUNS times (3), a line each. While it runs, a JACK source sends 200 messages a
# second to the program's input, which the window logs (VELBRIN_BENCH_SOURCE=0: none). The
# 1 GB file runs under an 8 GiB address-space limit, where it is refused as too large to
# list, as it is meant to be.
#   bench/run_import_bench.sh [MEGABYTES...]        (default: 10 200 1000)
# Needs Xvfb (Debian's xvfb), and jackd for the source. VELBRIN_BENCH_FILES and
# VELBRIN_BENCH_KEEP=1 work as in run_smf_bench.sh. Every process it starts is stopped by its
# id.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELBRIN_BENCH_BUILD:-$root/build-smf-release}
files=${VELBRIN_BENCH_FILES:-$build/smf-bench-files}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 200 1000)
limit=$((8 << 30))
runs=${VELBRIN_BENCH_RUNS:-3}
source=()
[ "${VELBRIN_BENCH_SOURCE:-1}" = 0 ] || source=(--source)
# The two cores the program and the busy loops share in the third case.
pinned_cores=0,1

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

# One run in a fresh process, its figures on one line; the 1 GB file under the address-space
# limit. $pin runs it on the pinned cores in the third case.
pin=()
import_once() { # FILE [--cancel] [--save]
    local size
    size=$(stat -c %s "$1")
    local limited=()
    if [ "$size" -ge $((1 << 30)) ] || [ "$size" -ge 1000000000 ]; then
        limited=(prlimit --as="$limit")
    fi
    "${pin[@]}" "${limited[@]}" "$build/bench/import_bench" "$@" "${source[@]}" 2>/dev/null |
        grep -v '^save_longest\|^longest' | tr '\n' ' ' | sed 's/^/    /'
    echo
}

run_all() {
    for file in "${inputs[@]}"; do
        local cases=("" --cancel)
        # Only a log that was imported whole is saved.
        [ "$(stat -c %s "$file")" -gt $((200 << 20)) ] || cases+=(--save "--save --cancel")
        for flags in "${cases[@]}"; do
            echo "  $(basename "$file") ${flags:-(import)}:"
            for _ in $(seq "$runs"); do
                # shellcheck disable=SC2086 # the flags are words
                import_once "$file" $flags
            done
        done
    done
}

busy_loops() { # [PREFIX...]
    for _ in 1 2; do
        "$@" sh -c 'while :; do :; done' &
        pids+=($!)
    done
}

echo "== quiet"
run_all
echo "== two busy loops beside it"
busy_loops
run_all
stop_all
echo "== two busy loops on the program's two cores (taskset -c $pinned_cores)"
pin=(taskset -c "$pinned_cores")
busy_loops "${pin[@]}"
run_all
stop_all
