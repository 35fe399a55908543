# The Debian packages the program needs to build and run.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config git qt6-base-dev
    libjack-jackd2-dev libasound2-dev libfluidsynth-dev libfontconfig-dev libgtest-dev
    timgm6mb-soundfont
    fonts-liberation2 fonts-dejavu-core librsvg2-bin)
# What the tests need on top: a JACK server and its tools (jack_wait, jack_midi_dump), the
# PulseAudio client tools (pactl, parec; they talk to PulseAudio and to PipeWire alike), and
# clang with libFuzzer; and for the virtual machine with the kernel's ALSA sequencer
# (scripts/alsa-vm.sh): QEMU, a static busybox, xz, zstd and kmod to unpack the kernels and
# their modules.
TEST_PACKAGES=(jackd2 pulseaudio-utils clang clang-format
    qemu-system-x86 busybox-static xz-utils zstd kmod)
# Where the releases differ: Debian 12's libFuzzer and sanitizer runtimes are named after
# clang 14, and its jackd2 still holds the JACK tools; from Debian 13 on, libclang-rt-dev
# names the current clang's, and the tools are in jack-example-tools.
debian_release=$(. /etc/os-release && echo "${VERSION_ID:-}")
if [ "$debian_release" = 12 ]; then
    TEST_PACKAGES+=(libclang-rt-14-dev)
else
    TEST_PACKAGES+=(libclang-rt-dev jack-example-tools)
fi
# What scripts/package.sh needs on top to build the Debian package (dpkg-checkbuilddeps
# asks for build-essential, which a minimal machine lacks).
PACKAGE_PACKAGES=(debhelper dpkg-dev build-essential)
# What checking the package needs: Debian's package checker, a fresh Debian root to install it
# into, the desktop entry, metadata and manual page checkers, and OCR for the window's log.
PACKAGE_TEST_PACKAGES=(lintian mmdebstrap desktop-file-utils appstream man-db netpbm
    tesseract-ocr tesseract-ocr-eng)
# The screen reader test: an X server, the session and accessibility buses, pyatspi, and Qt's
# xcb platform plugin, the one that bridges to AT-SPI.
TEST_PACKAGES+=(xvfb dbus at-spi2-core python3-pyatspi qt6-qpa-plugins)
# The window on GNOME's dark style: Qt's GTK platform theme, under that X server.
TEST_PACKAGES+=(qt6-gtk-platformtheme)
# A saved log is read back by an independent MIDI file reader.
TEST_PACKAGES+=(midicsv)
# The built-in synthesizer's loudness is measured with each of Debian's General MIDI fonts
# (TimGM6mb comes with the build's list): FluidR3_GM, about 145 MB installed, and MuseScore
# General in its smallest form, about 40 MB (its HQ and lossless forms are measured where a
# machine has them).
TEST_PACKAGES+=(fluid-soundfont-gm musescore-general-soundfont-small)
# What the benchmarks under bench/ compare against, and the X server the import benchmark
# times its dialogs under; not needed by the tests.
BENCH_PACKAGES=(midicsv xvfb)
# The sound servers the tests start privately, chosen so that installing them never changes
# the machine's own sound setup. Debian's pipewire-alsa conflicts with pulseaudio, and both
# pulseaudio and pipewire-pulse enable a user service on the same socket for every later
# login, so:
# - PipeWire (with wireplumber, pipewire-pulse, pipewire-jack and a session bus to run them
#   on) where PulseAudio is not installed, or where PipeWire's Pulse server already is: never
#   beside a PulseAudio that it would take the place of, even where the bare pipewire daemon
#   is there;
# - PulseAudio where it is already installed, or where no part of PipeWire is.
# On a fresh machine, both; on a desktop, only what it already runs. Tests of a server that
# is not installed are skipped.
sound_package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
SOUND_SERVER_PACKAGES=()
if ! sound_package_installed pulseaudio || sound_package_installed pipewire-pulse; then
    SOUND_SERVER_PACKAGES+=(pipewire pipewire-bin wireplumber pipewire-pulse pipewire-jack
        dbus-daemon dbus-session-bus-common)
fi
if sound_package_installed pulseaudio || ! { sound_package_installed pipewire ||
    sound_package_installed pipewire-bin || sound_package_installed pipewire-alsa ||
    sound_package_installed pipewire-pulse; }; then
    SOUND_SERVER_PACKAGES+=(pulseaudio)
fi
