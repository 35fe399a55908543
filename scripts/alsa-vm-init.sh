#!/bin/busybox sh
# The first process of the virtual machine that scripts/alsa-vm.sh starts: loads the sound
# and file-sharing modules, stacks a tmpfs over the host's root, runs the prepared command
# there and powers off. Its output goes to the serial console, its exit status to the
# results share.
/bin/busybox mkdir -p /sbin /usr/bin /usr/sbin
/bin/busybox --install -s
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

results=
for word in $(cat /proc/cmdline); do
    case "$word" in
    velbrin.results=*) results="${word#velbrin.results=}" ;;
    velbrin.epoch=*) date -s "@${word#velbrin.epoch=}" >/dev/null ;;
    esac
done

# Ends the machine; QEMU quits when the guest resets (-no-reboot).
stop() {
    echo 0 >/proc/sys/kernel/printk
    sync
    reboot -f
}

version=$(uname -r)
for module in $(cat /boot-modules); do
    modprobe "$module" || echo "alsa-vm: cannot load $module" >/dev/console
done

mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=512000 root /lower || stop
mount -t tmpfs -o mode=755 tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work /newroot || stop

# The guest's own kernel interfaces, devices and shared memory over the host's.
mount -t proc proc /newroot/proc
mount -t sysfs sysfs /newroot/sys
mount -t devtmpfs devtmpfs /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs -o mode=1777 tmpfs /newroot/dev/shm
mount -t tmpfs -o mode=755 tmpfs /newroot/run
# The sound modules for modprobe and rmmod inside, beside the host's own.
mkdir -p "/newroot/lib/modules/$version"
cp -a "/lib/modules/$version/." "/newroot/lib/modules/$version/"

mkdir -p "/newroot$results"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 results "/newroot$results" || stop
# The host waits for this mark to know that the machine booted.
: >"/newroot$results/started"
ip link set lo up 2>/dev/null
hostname velbrin-alsa-vm

# Serial output without the carriage returns a terminal adds.
stty -F /dev/console -onlcr 2>/dev/null
chroot /newroot /bin/bash "$results/run.sh" </dev/null >/dev/console 2>&1
echo $? >"/newroot$results/status"
umount "/newroot$results"
stop
