#!/usr/bin/env bash
# The MIDI mapper's figures, on a quiet machine and beside two busy loops: how long a send and a
# choice keep the window's thread (send_wait), and how soon a send reaches a JACK receiver again
# after its server was killed and started again (jack_recovery). Each starts its own server.
# Usage: bash bench/run_mapper_bench.sh [SECONDS [CYCLES]] after building into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cycles=${2:-40}

run() {
    build/bench/send_wait "$seconds"
    build/bench/jack_recovery "$cycles"
}

echo "== quiet"
run
echo "== beside two busy loops"
busy=()
for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
run
