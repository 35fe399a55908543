#!/usr/bin/env bash
# Which sound servers scripts/packages.sh has the test command install, for the desktops it
# meets, with the package query answered by a stand-in dpkg-query that knows only the
# packages each case names: installing must never put a part of PipeWire beside a PulseAudio
# it would take the place of.
set -euo pipefail
packages_script=$(cd "$(dirname "$0")/../../scripts" && pwd)/packages.sh
stub=$(mktemp -d)
trap 'rm -rf "$stub"' EXIT
cat >"$stub/dpkg-query" <<'STUB'
#!/bin/sh
# dpkg-query -W -f='${Status}' PACKAGE, for the packages in $INSTALLED alone.
for package in $INSTALLED; do
    if [ "$package" = "$3" ]; then
        printf 'install ok installed'
        exit 0
    fi
done
echo "dpkg-query: no packages found matching $3" >&2
exit 1
STUB
chmod +x "$stub/dpkg-query"

pipewire_set="pipewire pipewire-bin wireplumber pipewire-pulse pipewire-jack dbus-daemon dbus-session-bus-common"
# name | installed packages | the sound server packages to install
cases=(
    "PulseAudio only|pulseaudio pulseaudio-utils|pulseaudio"
    "PipeWire with its Pulse server|pipewire pipewire-bin pipewire-pulse wireplumber|$pipewire_set"
    "PulseAudio with the bare pipewire daemon|pulseaudio pipewire pipewire-bin|pulseaudio"
    "neither|coreutils|$pipewire_set pulseaudio"
)
passed=0
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name installed expected <<<"$entry"
    chosen=$(INSTALLED=$installed PATH="$stub:$PATH" bash -c \
        'source "$1" && echo "${SOUND_SERVER_PACKAGES[*]}"' sh "$packages_script")
    if [ "$chosen" = "$expected" ]; then
        passed=$((passed + 1))
    else
        echo "$name: installs '$chosen', want '$expected'" >&2
        failed=$((failed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
