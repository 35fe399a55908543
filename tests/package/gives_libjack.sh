#!/usr/bin/env bash
# Checks that each package named, or each package that provides a virtual one named, puts
# libjack.so.0 where the dynamic loader finds it: the program opens libjack by that name at
# run time. A package's own files are read from the archive (apt-get download, dpkg-deb), so
# nothing is installed. The loader's path is the multiarch library folders, and any folder
# the package itself adds in /etc/ld.so.conf.d.
#     gives_libjack.sh NAME...
# Prints one line per real package and fails if any of them does not give the library.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt drops its privileges for the download; let it write here.
chmod 777 "$work"
arch_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)

# The real packages behind NAME: itself, or those that provide it.
real_packages() {
    if apt-cache show --no-all-versions "$1" 2>/dev/null | grep -q '^Package:'; then
        echo "$1"
    else
        apt-cache showpkg "$1" | sed -n '/^Reverse Provides:/,$p' | sed '1d' |
            awk '{ print $1 }' | sort -u
    fi
}

status=0
for name in "$@"; do
    packages=$(real_packages "$name")
    if [ -z "$packages" ]; then
        echo "$name: no package of this release gives it"
        status=1
        continue
    fi
    for package in $packages; do
        rm -rf "$work/deb" "$work/files"
        mkdir -p "$work/deb" "$work/files"
        chmod 777 "$work/deb"
        (cd "$work/deb" && apt-get download -q=2 "$package" >/dev/null 2>&1) || {
            echo "$name: $package cannot be downloaded"
            status=1
            continue
        }
        dpkg-deb -x "$work"/deb/*.deb "$work/files"
        folders=("$arch_dir" "${arch_dir/#\/usr/}")
        for conf in "$work"/files/etc/ld.so.conf.d/*.conf; do
            [ -f "$conf" ] && mapfile -t -O "${#folders[@]}" folders < <(grep -v '^#' "$conf")
        done
        found=
        for folder in "${folders[@]}"; do
            if [ -e "$work/files$folder/libjack.so.0" ] || [ -L "$work/files$folder/libjack.so.0" ]; then
                found=$folder
                break
            fi
        done
        if [ -n "$found" ]; then
            echo "$name: $package gives $found/libjack.so.0"
        else
            where=$(cd "$work/files" && find . -name 'libjack.so.0' | sed 's/^\.//' | head -n 1)
            echo "$name: $package gives no libjack.so.0 on the loader's path${where:+ (only $where)}"
            status=1
        fi
    done
done
exit $status
