# The Debian packages the program needs to build and run.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config git qt6-base-dev
    libjack-jackd2-dev libasound2-dev libfluidsynth-dev libfontconfig-dev libgtest-dev
    timgm6mb-soundfont
    fonts-liberation2 fonts-dejavu-core)
# What the tests need on top: a JACK server and its tools (jack_wait, jack_midi_dump), a
# PulseAudio server with pactl and parec, and clang with libFuzzer.
TEST_PACKAGES=(jackd2 pulseaudio pulseaudio-utils clang libclang-rt-14-dev clang-format)
# What the benchmarks under bench/ compare against, and the X server the import benchmark
# times its dialogs under; not needed by the tests.
BENCH_PACKAGES=(midicsv xvfb)
