#!/usr/bin/env bash
# Start-up from exec to the first frame of the window, side by side with an empty Qt 6 window
# of the same size in a program that links only Qt Widgets, with each kind of destination the
# program may start with; then the time from choosing a JACK destination to its first byte.
# The first row is no program window at all but the empty window with one caption in the
# program's font: the least that any window showing text costs, beside the empty one.
#   bench/run_startup_bench.sh [RUNS]
# Each figure is the median of RUNS (default 15) starts, empty window and program taking
# turns. The window draws on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
# The script starts its own JACK and PulseAudio servers and stops them by process id.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
build=${VELBRIN_BENCH_BUILD:-$root/build-startup-release}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBRIN_GUI=ON >/dev/null
cmake --build "$build" --target first_frame empty_window caption_window destination_latency \
    -j2 >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# No remembered choice: each start takes its destination by the start-up order.
export XDG_CONFIG_HOME="$work/config"
export JACK_NO_START_SERVER=1

# Runs the benchmark program PROGRAM (first_frame, empty_window or caption_window) once, with
# the arguments that follow, and prints its output.
start_once() {
    VELBRIN_EXEC_NS=$(date +%s%N) "$build/bench/$1" "${@:2}" 2>/dev/null
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else print v[int((NR + 1) / 2)] }'
}

# Measures one set-up: RUNS starts of the empty window and of PROGRAM taking turns, and the
# medians.
#   measure LABEL PROGRAM [ARGUMENTS FOR PROGRAM]
measure() {
    local label=$1 window=$2 empty=() program=() destination=() reached=""
    shift 2
    start_once empty_window >/dev/null # warm the caches once
    start_once "$window" "$@" >/dev/null
    for _ in $(seq "$runs"); do
        empty+=("$(start_once empty_window | awk '/^first_frame_ms/ { print $2 }')")
        local out
        out=$(start_once "$window" "$@")
        program+=("$(awk '/^first_frame_ms/ { print $2 }' <<<"$out")")
        destination+=("$(awk '/^destination_ms/ { print $2 }' <<<"$out")")
        reached=$(sed -n 's/^destination_ms [0-9.]* //p' <<<"$out")
    done
    local e p d
    e=$(printf '%s\n' "${empty[@]}" | median)
    p=$(printf '%s\n' "${program[@]}" | median)
    d=$(printf '%s\n' "${destination[@]}" | median)
    printf '%-34s empty %6s ms  window %6s ms  ratio %5s' "$label" "$e" "$p" \
        "$(awk -v p="$p" -v e="$e" 'BEGIN { printf "%.2f", p / e }')"
    if [ -n "$reached" ]; then
        printf '  destination after %6s ms (%s)' "$d" "$reached"
    fi
    printf '\n'
}

start_jackd() {
    export JACK_DEFAULT_SERVER="velbrin-bench-$$"
    jackd -n "$JACK_DEFAULT_SERVER" -r -S -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    pids+=("$jack_pid")
    for _ in $(seq 100); do
        [ "$(jack_wait -s "$JACK_DEFAULT_SERVER" -c 2>/dev/null)" = running ] && return
        sleep 0.05
    done
    echo "jackd did not start" >&2
    exit 1
}

stop_pid() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

echo "exec to first frame, median of $runs starts ($QT_QPA_PLATFORM platform):"

# Nothing at all: no JACK server, no sound server, no sequencer.
export JACK_DEFAULT_SERVER="velbrin-bench-none-$$"
export PULSE_SERVER="unix:$work/no-pulse"
measure "one caption, no program window" caption_window
measure "window alone, no MIDI output" first_frame --window-only
measure "nothing to open" first_frame

# A JACK server with a program's MIDI input (jack_midi_dump).
start_jackd
jack_midi_dump >/dev/null 2>&1 &
dump_pid=$!
pids+=("$dump_pid")
sleep 0.5
measure "JACK MIDI input of another client" first_frame
stop_pid "$dump_pid"

# The same server without any MIDI input: the built-in synthesizer on JACK.
measure "built-in synthesizer on JACK" first_frame

echo
"$build/bench/destination_latency" 100
stop_pid "$jack_pid"

# No JACK, a PulseAudio server with a null sink: the synthesizer through ALSA's default device.
export JACK_DEFAULT_SERVER="velbrin-bench-none-$$"
mkdir -p "$work/pulse"
env HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio --daemonize=no -n \
    --exit-idle-time=-1 --use-pid-file=no --load="module-null-sink sink_name=bench" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
    >"$work/pulse.log" 2>&1 &
pulse_pid=$!
pids+=("$pulse_pid")
export PULSE_SERVER="unix:$work/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
measure "built-in synthesizer on PulseAudio" first_frame
stop_pid "$pulse_pid"
