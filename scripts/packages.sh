# The Debian packages the program needs to build and run.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config git qt6-base-dev
    libjack-jackd2-dev libasound2-dev libfluidsynth-dev libfontconfig-dev libgtest-dev
    timgm6mb-soundfont
    fonts-liberation2 fonts-dejavu-core)
# What the tests need on top: a JACK server and its tools (jack_wait, jack_midi_dump), the
# PulseAudio client tools (pactl, parec; they talk to PulseAudio and to PipeWire alike), and
# clang with libFuzzer.
TEST_PACKAGES=(jackd2 pulseaudio-utils clang libclang-rt-14-dev clang-format)

# The sound servers the tests start privately, chosen so that installing them never changes
# the machine's own sound setup. Debian's pipewire-alsa conflicts with pulseaudio, and both
# pulseaudio and pipewire-pulse enable a user service on the same socket for every later
# login, so:
# - PipeWire (with wireplumber, pipewire-pulse, pipewire-jack and a session bus to run them
#   on) where it is already installed, or where PulseAudio is not;
# - PulseAudio where it is already installed, or where no part of PipeWire is.
# On a fresh machine, both; on a desktop, only what it already runs. Tests of a server that
# is not installed are skipped.
sound_package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
SOUND_SERVER_PACKAGES=()
if sound_package_installed pipewire || ! sound_package_installed pulseaudio; then
    SOUND_SERVER_PACKAGES+=(pipewire pipewire-bin wireplumber pipewire-pulse pipewire-jack
        dbus-daemon dbus-session-bus-common)
fi
if sound_package_installed pulseaudio || ! { sound_package_installed pipewire ||
    sound_package_installed pipewire-alsa || sound_package_installed pipewire-pulse; }; then
    SOUND_SERVER_PACKAGES+=(pulseaudio)
fi
