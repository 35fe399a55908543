#!/usr/bin/env bash
# Runs a command inside a Debian 13 (trixie) root, as on a fresh Debian 13 machine:
#     scripts/debian13.sh [--network] CMD [ARG...]
# The root is made once with mmdebstrap, with every package the test command installs there
# (scripts/packages.sh, as Debian 13 names them), and kept in $VELBRIN_DEBIAN13_CACHE
# (default /var/cache/velbrin-debian13, else ~/.cache/velbrin-debian13); a change to the
# package lists or to how the root is made makes it afresh. Each run sees it under a tmpfs
# overlay, so nothing written inside survives, except in the repository, which is mounted at
# its own path.
# The command runs as root in the current directory, in namespaces of its own: its own
# processes, /proc, /sys, /dev/shm, /tmp and /run, and a network with loopback alone, so the
# JACK, PulseAudio, PipeWire, X and D-Bus servers its tests start never meet this machine's;
# with --network it shares this machine's network instead, for apt and mmdebstrap inside.
# Its exit status is this script's. Needs root, mmdebstrap and apt with Debian's archive.
set -euo pipefail

network=(--net)
if [ "${1:-}" = --network ]; then
    network=()
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--network] CMD [ARG...]" >&2
    exit 2
fi
script_dir=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$script_dir/.." && pwd)

default_cache=/var/cache/velbrin-debian13
if ! mkdir -p "$default_cache" 2>/dev/null || [ ! -w "$default_cache" ]; then
    default_cache="${XDG_CACHE_HOME:-$HOME/.cache}/velbrin-debian13"
fi
cache="${VELBRIN_DEBIAN13_CACHE:-$default_cache}"
mkdir -p "$cache"

# Makes the root $1: Debian 13's apt, then the packages the test command installs, chosen
# inside the root by scripts/packages.sh itself.
build_root() {
    local target="$1" work
    work=$(mktemp -d "$cache/build.XXXXXX")
    mkdir -p "$work/setup"
    cp "$script_dir/packages.sh" "$script_dir/install-deps.sh" "$work/setup/"
    # shellcheck disable=SC2016
    if ! mmdebstrap --variant=apt --mode=root --quiet \
        --customize-hook="copy-in $work/setup /tmp/" \
        --customize-hook='chroot "$1" bash -c "source /tmp/setup/packages.sh &&
            bash /tmp/setup/install-deps.sh \"\${BUILD_PACKAGES[@]}\" \"\${TEST_PACKAGES[@]}\" \
                \"\${SOUND_SERVER_PACKAGES[@]}\" \"\${PACKAGE_PACKAGES[@]}\" \
                \"\${PACKAGE_TEST_PACKAGES[@]}\" iproute2 && apt-get clean"' \
        --customize-hook='rm -rf "$1/tmp/setup"' \
        trixie "$work/root" http://deb.debian.org/debian >"$work/build.log" 2>&1; then
        cat "$work/build.log" >&2
        rm -rf "$work"
        return 1
    fi
    mv "$work/root" "$target"
    rm -rf "$work"
}

# One builder at a time; the others wait and then use what it built.
exec 9>"$cache/lock"
flock 9
# Keyed by how the root is made: the package lists, their installer and build_root itself.
root="$cache/root-$({ declare -f build_root; cat "$script_dir/packages.sh" \
    "$script_dir/install-deps.sh"; } | sha1sum | cut -c1-12)"
if [ ! -d "$root" ]; then
    echo "debian13: making the Debian 13 root (a few minutes, once)" >&2
    build_root "$root"
    # Older roots go; a run still inside one keeps its open files.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'root-*' ! -path "$root" -exec rm -rf {} +
fi
# Readers share the root; a rebuild waits for them.
flock -s 9

# The overlay's upper layer and its mount point live on a tmpfs of the run's own namespace.
# A worktree's git folder lies outside it: it comes along, read-only, so that git works
# inside on the repository's files.
git_dir=
if [ -f "$repo/.git" ]; then
    git_dir=$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
fi
mkdir -p "$cache/mnt"
export VELBRIN_DEBIAN13_GIT="$git_dir"
export VELBRIN_DEBIAN13_MOUNT="$cache/mnt" VELBRIN_DEBIAN13_ROOT="$root" VELBRIN_DEBIAN13_REPO="$repo" VELBRIN_DEBIAN13_CWD="$PWD"
exec unshare --mount --pid "${network[@]}" --fork --kill-child --propagation private -- bash -c '
    set -euo pipefail
    ip link set lo up
    run=$VELBRIN_DEBIAN13_MOUNT
    mount -t tmpfs -o mode=755 tmpfs "$run"
    mkdir -p "$run/upper" "$run/work" "$run/root"
    mount -t overlay overlay \
        -o "lowerdir=$VELBRIN_DEBIAN13_ROOT,upperdir=$run/upper,workdir=$run/work" "$run/root"
    new=$run/root
    mount -t proc proc "$new/proc"
    mount -t sysfs sysfs "$new/sys"
    mount --rbind /dev "$new/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$new/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$new/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$new/run"
    mkdir -p "$new$VELBRIN_DEBIAN13_REPO"
    mount --bind "$VELBRIN_DEBIAN13_REPO" "$new$VELBRIN_DEBIAN13_REPO"
    if [ -n "$VELBRIN_DEBIAN13_GIT" ]; then
        mkdir -p "$new$VELBRIN_DEBIAN13_GIT"
        mount --bind -o ro "$VELBRIN_DEBIAN13_GIT" "$new$VELBRIN_DEBIAN13_GIT"
    fi
    cd "$new"
    exec chroot "$new" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
        ${VELBRIN_ALSA_VM+"VELBRIN_ALSA_VM=$VELBRIN_ALSA_VM"} \
        bash -c "cd \"\$1\" && shift && exec \"\$@\"" sh "$VELBRIN_DEBIAN13_CWD" "$@"
' sh "$@"
