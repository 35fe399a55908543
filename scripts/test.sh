#!/usr/bin/env bash
# Builds everything and runs every test: once as built, once under the address and
# undefined-behaviour sanitizers, then a short run of the MIDI file fuzzer; then builds the
# Debian package, checks it and tries it installed in a fresh Debian root. Then the same in a
# Debian 13 root (scripts/test-debian13.sh), and prints how long each part took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${SOUND_SERVER_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# A test that hangs is ended after five minutes, far beyond the longest run seen under the
# sanitizers on a loaded machine; ctest's default of 25 minutes would eat the whole run.
timeout=300

source scripts/parts.sh
source scripts/test-builds.sh

# Runs, in a virtual machine with the kernel's real ALSA sequencer (this release's own), the
# tests labelled alsa and the JACK test that lists the destinations beside the sequencer's
# ports, from the build tree $1. There a missing sequencer fails these tests instead of
# skipping them.
alsa_tests() {
    bash scripts/alsa-vm.sh sh -c 'ctest --test-dir "$1" --output-on-failure --timeout "$2" \
            --no-tests=error -L alsa &&
        ctest --test-dir "$1" --output-on-failure --timeout "$2" --no-tests=error \
            -R "^MapperJackTest.ServerThatStopsIsGoneAndItsReturnIsPickedUp$"' sh "$1" "$timeout"
}

# The run's build trees and roots take some 6 GB; a disk that fills up shows as an odd failure
# of whichever step meets it first, so the room there was is said at once.
echo "== $(df --output=avail -BG . | tail -n 1 | tr -d ' ') free on the disk of the build trees"
part "Debian $debian_release: build and test"
echo "== build and test"
cmake -S . -B build -G Ninja -DVELBRIN_WERROR=ON "${plain_build_options[@]}" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --timeout "$timeout" -j"$jobs"
part "Debian $debian_release: the ALSA tests in the virtual machine, on its kernel"
echo "== the ALSA tests on a real sequencer"
alsa_tests build

part "Debian $debian_release: build and test with sanitizers"
echo "== build and test with sanitizers"
cmake -S . -B build-sanitize -G Ninja -DVELBRIN_WERROR=ON "${sanitize_build_options[@]}" >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure --timeout "$timeout" -j"$jobs"
part "Debian $debian_release: the ALSA tests with sanitizers, on its kernel"
echo "== the ALSA tests on a real sequencer, with sanitizers"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    alsa_tests build-sanitize

part "fuzzing"
echo "== fuzz the readers of MIDI files, .syx files and System Exclusive hex text for a minute"
if ! bash fuzz/run.sh 60 >build/fuzz.log 2>&1; then
    tail -n 60 build/fuzz.log
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' build/fuzz.log || true

part "Debian $debian_release: the package"
echo "== build the Debian package, check it and try it installed in a fresh Debian root"
bash scripts/package.sh
bash tests/package/check_package.sh

part "format check and include graph"
echo "== format check"
cmake --build build --target format-check

echo "== include graph: no cycle between the folders of src/, no Qt outside the window"
bash scripts/include-graph.sh

# On Debian 13 itself the parts above were Debian 13's.
if [ "$debian_release" != 13 ]; then
    part "Debian 13 (the root, its suites, its ALSA tests on Debian 13's kernel, its package)"
    bash scripts/test-debian13.sh
fi
print_parts
