#!/usr/bin/env bash
# Runs a command inside a throw-away virtual machine that has the kernel's real ALSA sequencer:
#     scripts/alsa-vm.sh [--kernel-of RELEASE] CMD [ARG...]
# The machine boots a stock Debian kernel under QEMU (TCG, no KVM needed): the one this
# machine's own archive offers, or with --kernel-of 12 or 13 the one of Debian 12 (6.1) or
# 13 (6.12), downloaded from that release with apt lists of its own. It has snd-seq-dummy
# ("Midi Through") and snd-virmidi (four "Virtual Raw MIDI" devices: kernel sequencer ports,
# each with a raw MIDI device, /dev/snd/midiC0D0..3, to play the far end of a cable).
# It sees this machine's root filesystem read-only under a tmpfs overlay, so the build tree is
# at the same path and nothing written inside survives. CMD runs as root in the current
# directory with the current environment plus VELBRIN_ALSA_VM=1; its output comes back on
# standard output and its exit status is this script's.
#
# The kernel and the initramfs are built once (about half a minute) and kept in
# $VELBRIN_ALSA_VM_CACHE (default /var/cache/velbrin-alsa-vm, else ~/.cache/velbrin-alsa-vm).
# Needs: qemu-system-x86, busybox-static, xz-utils, zstd, kmod, and apt with Debian's archive.
set -euo pipefail

usage() {
    echo "usage: $0 [--kernel-of 12|13] CMD [ARG...]" >&2
    exit 2
}
suite=
if [ "${1:-}" = --kernel-of ]; then
    case "${2:-}" in
    12) suite=bookworm ;;
    13) suite=trixie ;;
    *) usage ;;
    esac
    shift 2
fi
[ $# -eq 0 ] && usage

# Modules the guest loads at boot; their dependencies come along.
boot_modules=(virtio_mmio 9pnet_virtio 9p overlay snd-hrtimer snd-seq snd-seq-midi
    snd-seq-dummy snd-virmidi)

default_cache=/var/cache/velbrin-alsa-vm
if ! mkdir -p "$default_cache" 2>/dev/null || [ ! -w "$default_cache" ]; then
    default_cache="${XDG_CACHE_HOME:-$HOME/.cache}/velbrin-alsa-vm"
fi
cache="${VELBRIN_ALSA_VM_CACHE:-$default_cache}"
mkdir -p "$cache"

# apt as this machine has it, or, for another release's kernel, with package lists of that
# release alone, kept in the cache.
apt_options=()
if [ -n "$suite" ]; then
    lists="$cache/apt-$suite"
    mkdir -p "$lists/lists/partial" "$lists/cache/archives/partial"
    # The release with its security updates, where its current kernel comes from.
    printf 'deb http://deb.debian.org/debian %s main\ndeb http://deb.debian.org/debian-security %s main\n' \
        "$suite" "$suite-security" >"$lists/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$lists/sources.list" -o Dir::Etc::SourceParts=/nonexistent
        -o "Dir::State::Lists=$lists/lists" -o "Dir::Cache=$lists/cache"
        -o Dir::State::status=/dev/null)
fi

# The kernel package Debian's linux-image-amd64 points at, e.g. linux-image-6.1.0-58-amd64.
kernel_package() {
    apt-cache "${apt_options[@]}" depends linux-image-amd64 2>/dev/null |
        awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }'
}

# Builds $1/vmlinux and $1/initrd.cpio from the kernel package $2.
build_boot_files() {
    local target="$1" package="$2"
    work=$(mktemp -d "$cache/build.XXXXXX")
    (
        cd "$work"
        # apt drops its privileges for the download; let it write here.
        chmod 777 .
        apt-get "${apt_options[@]}" download -q=2 "$package" >/dev/null 2>download.log || {
            cat download.log >&2
            exit 1
        }
        # Debian 12 keeps the modules under /lib/modules, Debian 13 under /usr/lib/modules.
        local modules
        modules=$(dpkg-deb -c ./*.deb |
            awk '!found && match($6, /^\.\/(usr\/)?lib\/modules\/[^\/]+\/$/) { print $6; found = 1 }')
        if [ -z "$modules" ]; then
            echo "alsa-vm: no modules in $package" >&2
            exit 1
        fi
        dpkg-deb --fsys-tarfile ./*.deb |
            tar -x --wildcards './boot/vmlinuz-*' "${modules}kernel/drivers/virtio" \
                "${modules}kernel/net/9p" "${modules}kernel/fs" "${modules}kernel/sound/core" \
                "${modules}kernel/sound/drivers" "${modules}kernel/sound/soundcore.ko*" \
                "${modules}modules.*"
        local tree=${modules#./}
        tree=${tree%/}
        local version
        version=$(basename "$tree")
        # Debian 13's modules are compressed with xz; the initramfs holds them plain.
        find "$tree" -name '*.ko.xz' -exec xz -d {} +

        # QEMU boots microvm from an uncompressed kernel: unpack the stream inside the
        # bzImage, xz in Debian 12's and zstd in Debian 13's. Both complain about the data
        # that follows the stream; the kernel is complete.
        local offset
        offset=$(LC_ALL=C grep -obUaP '\xFD7zXZ\x00' boot/vmlinuz-* | head -n 1 | cut -d: -f1 ||
            true)
        if [ -n "$offset" ]; then
            tail -c +$((offset + 1)) boot/vmlinuz-* | xz -dc >vmlinux 2>/dev/null || true
        else
            offset=$(LC_ALL=C grep -obUaP '\x28\xB5\x2F\xFD' boot/vmlinuz-* | head -n 1 |
                cut -d: -f1 || true)
            [ -n "$offset" ] &&
                { tail -c +$((offset + 1)) boot/vmlinuz-* | zstd -dcq >vmlinux 2>/dev/null || true; }
        fi
        if [ ! -f vmlinux ] || [ "$(head -c 4 vmlinux | od -An -tx1 | tr -d ' ')" != 7f454c46 ]; then
            echo "alsa-vm: could not unpack the kernel of $package" >&2
            exit 1
        fi

        # The boot modules and what they depend on, by the modules' own records. The
        # initramfs keeps them under /lib/modules, where busybox's modprobe looks.
        local root=initramfs
        declare -A wanted=()
        local pending=("${boot_modules[@]}")
        while [ ${#pending[@]} -gt 0 ]; do
            local name="${pending[0]}" file
            pending=("${pending[@]:1}")
            file=$(find "$tree/kernel" \( -name "$name.ko" -o -name "${name//_/-}.ko" \
                -o -name "${name//-/_}.ko" \) | head -n 1)
            if [ -z "$file" ]; then
                echo "alsa-vm: no module $name in $package" >&2
                exit 1
            fi
            [ -n "${wanted[$file]:-}" ] && continue
            wanted[$file]=1
            local depends
            depends=$(modinfo -F depends "$file")
            [ -n "$depends" ] && pending+=(${depends//,/ })
        done
        mkdir -p "$root/bin" "$root/proc" "$root/sys" "$root/dev" "$root/lower" \
            "$root/rw" "$root/newroot"
        local into=$root/lib/modules/$version
        for file in "${!wanted[@]}"; do
            mkdir -p "$into/$(dirname "${file#"$tree"/}")"
            cp "$file" "$into/${file#"$tree"/}"
        done
        cp "$tree"/modules.order "$tree"/modules.builtin* "$into/"
        depmod -b "$root" "$version"
        cp /bin/busybox "$root/bin/busybox"
        cp "$script_dir/alsa-vm-init.sh" "$root/init"
        echo "${boot_modules[*]}" >"$root/boot-modules"
        chmod 755 "$root/init"
        (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) >initrd.cpio

        mkdir -p "$target"
        mv vmlinux initrd.cpio "$target/"
        echo "$version" >"$target/version"
    )
    rm -rf "$work"
}

script_dir=$(cd "$(dirname "$0")" && pwd)
work=
results=
qemu=
# Stopped or interrupted, the script takes its machine and its folders with it.
trap '[ -n "$qemu" ] && kill "$qemu" 2>/dev/null; rm -rf "$work" "$results"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One builder at a time; the others wait and then use what it built.
exec 9>"$cache/lock"
flock 9
# Another release's lists are renewed daily: the archive drops a kernel its security update
# replaced.
if [ -n "$suite" ] && [ -z "$(find "$lists/lists" -name '*Packages*' -mtime -1)" ]; then
    apt-get "${apt_options[@]}" update -qq >/dev/null 2>&1 || true
fi
package=$(kernel_package || true)
if [ -z "$package" ]; then
    apt-get "${apt_options[@]}" update -qq >/dev/null 2>&1 || true
    package=$(kernel_package || true)
fi
# Each release's kernels apart, so that one's never replaces the other's.
kernels="$cache/kernels-${suite:-own}"
mkdir -p "$kernels"
if [ -z "$package" ]; then
    # No archive to ask: the newest kernel already built will do.
    package=$(ls -t "$kernels" | grep '^linux-image-' | head -n 1 | sed 's/-[0-9a-f]*$//' || true)
fi
if [ -z "$package" ]; then
    echo "alsa-vm: cannot find Debian's linux-image-amd64 kernel package" >&2
    exit 1
fi
# Keyed by the kernel and by how the machine is made: a change to either builds afresh.
boot="$kernels/$package-$(cat "$script_dir/alsa-vm.sh" "$script_dir/alsa-vm-init.sh" |
    sha1sum | cut -c1-12)"
if [ ! -f "$boot/version" ]; then
    echo "alsa-vm: building the virtual machine's kernel and initramfs from $package" >&2
    build_boot_files "$boot" "$package"
    # Older kernels and initramfs builds go, and those kept beside the releases' folders by
    # earlier versions of this script; a machine still running one keeps its open files.
    find "$kernels" "$cache" -mindepth 1 -maxdepth 1 -name 'linux-image-*' ! -path "$boot" \
        -exec rm -rf {} +
fi
flock -u 9

# The shared folder that carries the command in and its exit status out.
results=$(mktemp -d /tmp/velbrin-alsa-vm.XXXXXX)
{
    export -p | grep -vE '^declare -x (BASHOPTS|SHELLOPTS|EUID|PPID|UID|SHLVL|OLDPWD)='
    echo 'export VELBRIN_ALSA_VM=1'
    printf 'cd %q || exit 125\n' "$PWD"
    printf '%q ' "$@"
    echo
} >"$results/run.sh"

# microvm stalls at boot unless told the TSC frequency: take the host's.
khz=$(awk -F: '/^cpu MHz/ { printf "%d", $2 * 1000; exit }' /proc/cpuinfo)
cpus=$(nproc)
[ "$cpus" -gt 4 ] && cpus=4

# Under TCG with several processors Debian's kernel now and then fails early in its boot, as
# it marks its scheduler clock stable and patches its own code while the other processors run
# it: Debian 12's stops there for good, Debian 13's dies of a stray breakpoint (a few boots in
# a hundred seen here). The initramfs marks the results share once it runs, which a sound boot
# does within seconds; a machine that has not by then, or that ended before, is started again.
boot_limit=${VELBRIN_ALSA_VM_BOOT_LIMIT:-60}
for attempt in 1 2 3; do
    qemu-system-x86_64 \
        -M microvm,rtc=on -accel tcg,thread=multi -cpu max -smp "$cpus" \
        -m "${VELBRIN_ALSA_VM_MEMORY:-3072}" \
        -nodefaults -no-user-config -display none -no-reboot \
        -serial stdio \
        -kernel "$boot/vmlinux" -initrd "$boot/initrd.cpio" \
        -append "console=ttyS0 tsc_early_khz=$khz cryptomgr.notests lsm=capability \
tsc=reliable mitigations=off quiet loglevel=1 reboot=t panic=-1 velbrin.results=$results \
velbrin.epoch=$(date +%s)" \
        -fsdev local,id=root,path=/,security_model=none,readonly=on,multidevs=remap \
        -device virtio-9p-device,fsdev=root,mount_tag=root \
        -fsdev local,id=results,path="$results",security_model=none \
        -device virtio-9p-device,fsdev=results,mount_tag=results \
        </dev/null &
    qemu=$!
    for ((waited = 0; waited < boot_limit; waited++)); do
        alive=true
        kill -0 "$qemu" 2>/dev/null || alive=false
        [ -f "$results/started" ] && break 2
        $alive || break
        sleep 1
    done
    echo "alsa-vm: the virtual machine did not boot within $boot_limit s (try $attempt of 3)" >&2
    kill "$qemu" 2>/dev/null || true
    wait "$qemu" || true
    qemu=
done
if [ -n "$qemu" ]; then
    wait "$qemu" || true
    qemu=
fi

if [ ! -f "$results/status" ]; then
    echo "alsa-vm: the virtual machine stopped before the command finished" >&2
    exit 125
fi
exit "$(cat "$results/status")"
