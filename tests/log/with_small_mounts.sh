#!/bin/sh
# Runs a test program with two small file systems of its own: VELBRIN_FULL_DIR, a 64 KiB
# tmpfs that holds a small log.txt, and VELBRIN_READ_ONLY_DIR, a read-only one holding the
# same. They are mounted in a private mount namespace, so they vanish with it. Without the
# rights to do that (not root) the program runs without them and skips those cases.
set -u
if [ "${VELBRIN_IN_MOUNT_NAMESPACE:-}" = "" ]; then
    if [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null; then
        VELBRIN_IN_MOUNT_NAMESPACE=1 exec unshare -m --propagation private sh "$0" "$@"
    fi
    exec "$@"
fi
base=$(mktemp -d)
trap 'umount "$base/full" "$base/read-only" 2>/dev/null; rm -rf "$base"' EXIT
mkdir "$base/full" "$base/read-only"
if mount -t tmpfs -o size=64k velbrin-full "$base/full" &&
    mount -t tmpfs -o size=64k velbrin-read-only "$base/read-only" &&
    echo old > "$base/full/log.txt" && echo old > "$base/read-only/log.txt" &&
    mount -o remount,ro "$base/read-only"; then
    VELBRIN_FULL_DIR="$base/full" VELBRIN_READ_ONLY_DIR="$base/read-only" "$@"
else
    echo "no small file systems here: their cases are skipped" >&2
    "$@"
fi
