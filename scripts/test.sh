#!/usr/bin/env bash
# Builds everything and runs every test: once as built, once under the address and
# undefined-behaviour sanitizers, then a short run of the MIDI file fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${SOUND_SERVER_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DVELBRIN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build and test with sanitizers"
cmake -S . -B build-sanitize -G Ninja -DVELBRIN_WERROR=ON -DVELBRIN_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== fuzz the MIDI file reader for a minute"
if ! bash fuzz/run.sh 60 >build/fuzz.log 2>&1; then
    tail -n 60 build/fuzz.log
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' build/fuzz.log || true

echo "== format check"
cmake --build build --target format-check
