#!/usr/bin/env bash
# From a click on "Exit" to the end of the process, on each display (X11 on Xvfb, Wayland on a
# headless Weston) and each sound stack (JACK2, PipeWire's JACK, PulseAudio), with the
# destination start-up chose and after two changes of destination. Goal: under 0.3 s.
#   bash bench/run_exit_bench.sh [RUNS]     after building into build/
# Installs Xvfb, Weston and Qt's Wayland plugin when they are missing; starts its own display
# and sound servers and stops them by process id.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
bash scripts/install-deps.sh xvfb weston qt6-wayland pipewire-jack
cmake --build build --target exit_bench >/dev/null

work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Runs exit_bench on every sound stack, on the display the environment names.
stacks() {
    build/bench/exit_bench jack "$runs"
    pw-jack build/bench/exit_bench pipewire "$runs"
    build/bench/exit_bench pulse "$runs"
}

echo "== X11 (Xvfb)"
Xvfb :93 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X93 ] && break; sleep 0.1; done
(unset WAYLAND_DISPLAY; DISPLAY=:93 QT_QPA_PLATFORM=xcb stacks)

echo "== Wayland (Weston, headless)"
mkdir -p "$work/wayland"
chmod 700 "$work/wayland"
XDG_RUNTIME_DIR="$work/wayland" weston --backend=headless-backend.so --socket=wayland-93 \
    --idle-time=0 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/wayland/wayland-93" ] && break; sleep 0.1; done
(unset DISPLAY; WAYLAND_DISPLAY="$work/wayland/wayland-93" QT_QPA_PLATFORM=wayland stacks)
