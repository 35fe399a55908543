#!/usr/bin/env bash
# Builds and runs every test in a Debian 13 root (scripts/debian13.sh), as scripts/test.sh
# does on this machine: the suite as built in build-debian13, then under the sanitizers in
# build-debian13-sanitize (each with its ALSA tests in the virtual machine, on Debian 13's
# kernel), a minute of the readers' fuzzers built with Debian 13's clang, the format check
# with Debian 13's clang-format, and the Debian package built, checked with Debian 13's
# lintian and tried installed in a fresh Debian 13 root (build-package-debian13/).
# scripts/test.sh runs it after its own parts; alone:
#     bash scripts/test-debian13.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh mmdebstrap iproute2 qemu-system-x86 busybox-static xz-utils zstd kmod
source scripts/parts.sh
source scripts/test-builds.sh
jobs=$(nproc)
timeout=300
sanitizer_env=(ASAN_OPTIONS=detect_leaks=1
    "LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

in_root() {
    bash scripts/debian13.sh "$@"
}

# The ALSA tests of the build tree $1 (and the JACK test that lists the destinations beside
# the sequencer's ports) in the virtual machine with Debian 13's kernel, inside the root.
alsa_tests() {
    local build=$1
    shift
    bash scripts/alsa-vm.sh --kernel-of 13 bash scripts/debian13.sh env "$@" sh -c '
        ctest --test-dir "$1" --output-on-failure --timeout "$2" --no-tests=error -L alsa &&
        ctest --test-dir "$1" --output-on-failure --timeout "$2" --no-tests=error \
            -R "^MapperJackTest.ServerThatStopsIsGoneAndItsReturnIsPickedUp$"' sh "$build" "$timeout"
}

part "Debian 13: build and test (with making the root, when it is not cached)"
echo "== Debian 13: build and test"
in_root sh -c 'jobs=$1 timeout=$2 && shift 2 &&
    cmake -S . -B build-debian13 -G Ninja -DVELBRIN_WERROR=ON "$@" >/dev/null &&
    cmake --build build-debian13 -j"$jobs" &&
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-debian13 --output-on-failure \
        --timeout "$timeout" -j"$jobs"' sh "$jobs" "$timeout" "${plain_build_options[@]}"
part "Debian 13: the ALSA tests in the virtual machine, Debian 13's kernel"
echo "== Debian 13: the ALSA tests on a real sequencer, Debian 13's kernel"
alsa_tests build-debian13 QT_QPA_PLATFORM=offscreen

part "Debian 13: build and test with sanitizers"
echo "== Debian 13: build and test with sanitizers"
in_root env "${sanitizer_env[@]}" sh -c 'jobs=$1 timeout=$2 && shift 2 &&
    cmake -S . -B build-debian13-sanitize -G Ninja -DVELBRIN_WERROR=ON "$@" >/dev/null &&
    cmake --build build-debian13-sanitize -j"$jobs" &&
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-debian13-sanitize --output-on-failure \
        --timeout "$timeout" -j"$jobs"' sh "$jobs" "$timeout" "${sanitize_build_options[@]}"
part "Debian 13: the ALSA tests with sanitizers, Debian 13's kernel"
echo "== Debian 13: the ALSA tests on a real sequencer, with sanitizers"
alsa_tests build-debian13-sanitize QT_QPA_PLATFORM=offscreen "${sanitizer_env[@]}"

part "Debian 13: fuzzing"
echo "== Debian 13: fuzz the readers of MIDI files, .syx files and hex text for a minute, with its clang"
if ! in_root env VELBRIN_FUZZ_BUILD="$PWD/build-debian13-fuzz" \
    sh -c 'bash fuzz/run.sh 60 >build-debian13/fuzz.log 2>&1'; then
    tail -n 60 build-debian13/fuzz.log
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' build-debian13/fuzz.log || true

part "Debian 13: format check"
echo "== Debian 13: format check with its clang-format"
in_root sh -c 'clang-format --version && cmake --build build-debian13 --target format-check'

part "Debian 13: the package"
echo "== Debian 13: build the Debian package, check it and try it installed in a fresh root"
in_root --network env VELBRIN_PACKAGE_DIR=build-package-debian13 \
    sh -c 'bash scripts/package.sh && bash tests/package/check_package.sh'
print_parts
