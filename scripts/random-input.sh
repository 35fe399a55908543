#!/usr/bin/env bash
# Runs the random-input test of the window for as long as you like:
#   bash scripts/random-input.sh SECONDS [SEED]
# It builds with the sanitizers in build-sanitize; the seed of a failing run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: random-input.sh SECONDS [SEED]}
seed=${2:-$RANDOM$RANDOM}
cmake -S . -B build-sanitize -G Ninja -DVELBRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize --target random_input_test
# Qt ends a test function after 300 s unless told otherwise: give it the run and five minutes
# more for starting and stopping.
QTEST_FUNCTION_TIMEOUT=$(((seconds + 300) * 1000)) \
QT_QPA_PLATFORM=offscreen VELBRIN_RANDOM_SECONDS=$seconds VELBRIN_RANDOM_SEED=$seed \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    build-sanitize/tests/window/random_input_test
