#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built, as Debian's tools and a user meet
# it: lintian; the files it holds; the desktop entry, the AppStream metadata and the manual
# pages; a stripped program with its debug symbols in velbrin-dbgsym. Then installs it with
# apt into a fresh Debian root made by mmdebstrap and runs the installed programs there
# (in_fresh_root.sh); the screen it saves must show the MIDI file's events in the window's
# log, read back by OCR. Prints the package's sizes. Needs root (mmdebstrap, chroot). The fresh
# root is of this machine's Debian release; the packages are read from build-package/ (or
# $VELBRIN_PACKAGE_DIR, as for scripts/package.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=$PWD/${VELBRIN_PACKAGE_DIR:-build-package}
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
here=$PWD/tests/package
deb=$(ls "$packages"/velbrin_*.deb)
dbgsym=$(ls "$packages"/velbrin-dbgsym_*.deb)
work=$packages/check
rm -rf "$work"
mkdir -p "$work/root" "$work/velbrin-check"
fail() {
    echo "package check: $*" >&2
    exit 1
}

echo "-- lintian"
lintian --fail-on error --display-level '>=warning' "$packages"/velbrin_*.changes

echo "-- the files the package holds"
dpkg-deb -x "$deb" "$work/root"
root=$work/root
expected=(
    /usr/bin/smf-list
    /usr/bin/syx-list
    /usr/bin/velbrin
    /usr/share/applications/velbrin.desktop
    /usr/share/doc/velbrin/changelog.gz
    /usr/share/doc/velbrin/copyright
    /usr/share/icons/hicolor/128x128/apps/velbrin.png
    /usr/share/icons/hicolor/16x16/apps/velbrin.png
    /usr/share/icons/hicolor/256x256/apps/velbrin.png
    /usr/share/icons/hicolor/32x32/apps/velbrin.png
    /usr/share/icons/hicolor/48x48/apps/velbrin.png
    /usr/share/icons/hicolor/64x64/apps/velbrin.png
    /usr/share/icons/hicolor/scalable/apps/velbrin.svg
    /usr/share/man/man1/smf-list.1.gz
    /usr/share/man/man1/syx-list.1.gz
    /usr/share/man/man1/velbrin.1.gz
    /usr/share/metainfo/io.github.velbrin.Velbrin.metainfo.xml
)
diff -u <(printf '%s\n' "${expected[@]}") <(cd "$root" && find . -type f | sed 's/^\.//' | LC_ALL=C sort) ||
    fail "the package holds other files than these"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "no dependency on Qt Widgets"
dpkg-deb -f "$deb" Depends | grep -q 'qt6-qpa-plugins' || fail "no dependency on Qt's platforms"
# The window's pixel layout is made for Arial's metrics, which Liberation Sans shares: without
# it the log's columns run into each other.
dpkg-deb -f "$deb" Depends | grep -q 'fonts-liberation2' || fail "no dependency on the window's font"
for size in 16 32 48 64 128 256; do
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x$size/apps/velbrin.png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "the $size px icon is $width x $height"
done

echo "-- each JACK library the package recommends is one the program can open"
# The program opens libjack.so.0 by name at run time: every alternative, and every package
# behind a virtual one, must put it on the loader's path. PipeWire's own libjack, which lies
# beside its plugins, must not pass: that shows the check tells the two apart.
apt-get update -qq
mapfile -t jack_alternatives < <(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | grep libjack |
    tr '|' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -v '^$')
[ "${#jack_alternatives[@]}" -gt 0 ] || fail "no JACK library recommended"
bash "$here/gives_libjack.sh" "${jack_alternatives[@]}" || fail "a recommended JACK library gives no libjack.so.0"
if bash "$here/gives_libjack.sh" pipewire-jack >/dev/null; then
    fail "the JACK library check takes pipewire-jack's libjack for one on the loader's path"
fi

echo "-- desktop entry, AppStream metadata, manual pages"
desktop-file-validate "$root/usr/share/applications/velbrin.desktop"
# AppStream 1.0 (Debian 13) asks for a homepage. The program has none yet, and an address that
# does not exist would be a false claim, so there that one hint is taken as information;
# AppStream 0.16 (Debian 12) neither asks for it nor knows its tag.
metainfo_overrides=()
case "$(appstreamcli --version)" in
*" 0."*) ;;
*) metainfo_overrides=(--override=url-homepage-missing=info) ;;
esac
appstreamcli validate --no-net "${metainfo_overrides[@]}" \
    "$root/usr/share/metainfo/io.github.velbrin.Velbrin.metainfo.xml"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    # man reports every groff warning on stderr; a clean page has none, in a UTF-8 locale
    # and in the POSIX one, whose plain ASCII output lacks characters such as the ellipsis.
    for locale in C.UTF-8 C; do
        encoding=()
        [ "$locale" = C ] || encoding=(-E UTF-8)
        LC_ALL=$locale MANWIDTH=80 man --warnings "${encoding[@]}" -l "$page" >"$work/page.txt" \
            2>"$work/page-warnings.txt"
        if [ -s "$work/page-warnings.txt" ]; then
            cat "$work/page-warnings.txt" >&2
            fail "$(basename "$page") has warnings in the $locale locale"
        fi
    done
    lexgrog "$page" | grep -q ': "[a-z-]* - ' || fail "$(basename "$page") has no NAME line for whatis"
done

echo "-- stripped program, debug symbols apart"
dpkg-deb -c "$dbgsym" >"$work/dbgsym-files.txt"
for program in velbrin smf-list syx-list; do
    if readelf -S "$root/usr/bin/$program" | grep -q '\.debug_'; then
        fail "/usr/bin/$program carries debug information"
    fi
    build_id=$(readelf -n "$root/usr/bin/$program" | awk '/Build ID/ { print $3 }')
    grep -q "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" "$work/dbgsym-files.txt" ||
        fail "velbrin-dbgsym has no debug symbols for $program"
done

echo "-- installed into a fresh Debian root"
mirror=()
# The archive this machine installs from, when it names one; else Debian's default mirror.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    mirror=(/etc/apt/sources.list.d/debian.sources)
fi
# song.mid: two tracks at 96 ticks, a Note ON and OFF on channel 1 and a Control Change on
# channel 12, then a Program Change on channel 10 and a Pitch Bend on channel 3.
fresh=$work/velbrin-check
cp "$here/in_fresh_root.sh" "$here/song.mid" "$here/expected-listing.txt" "$fresh/"
# A failed mmdebstrap can leave the package it bind-mounted into the root: that is undone on
# any exit, so that the root and the package can always be removed.
root_parent=$(mktemp -d)
remove_root() {
    findmnt --list --noheadings --output TARGET | { grep -F "$root_parent/" || true; } |
        sort -r | xargs --no-run-if-empty -n 1 umount --lazy
    rm -rf "$root_parent"
}
trap remove_root EXIT
# apt installs Recommends by default, as it does for a user; the packages this machine has
# downloaded already are linked in rather than fetched again.
TMPDIR=$root_parent mmdebstrap --variant=apt --mode=root --quiet \
    --aptopt='APT::Install-Recommends "true"' \
    --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives" && (cp -al /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true)' \
    --include="$deb" --include=xvfb,x11-apps,x11-utils,fontconfig \
    --customize-hook="copy-in $fresh /tmp/" \
    --customize-hook='chroot "$1" env -u TMPDIR /tmp/velbrin-check/in_fresh_root.sh' \
    --customize-hook="copy-out /tmp/velbrin-check/screen.xwd /tmp/velbrin-check/window-geometry.txt $fresh" \
    "$release" /dev/null "${mirror[@]}"

echo "-- the file's events in the window's log, read from the screen"
# WIDTHxHEIGHT+X+Y of the window; the log sits 454,28 px into it, 287 x 197 px.
IFS='x+' read -r width height left top <"$fresh/window-geometry.txt"
mkdir -p "$packages/screenshots"
xwdtopnm "$fresh/screen.xwd" 2>/dev/null | pamcut -left "$left" -top "$top" -width "$width" -height "$height" |
    pnmtopng >"$packages/screenshots/main-window.png"
xwdtopnm "$fresh/screen.xwd" 2>/dev/null | pamcut -left $((left + 454)) -top $((top + 28)) -width 287 -height 197 |
    ppmtopgm | pnmscale 5 >"$work/log.pgm" 2>/dev/null
tesseract "$work/log.pgm" - --psm 6 2>/dev/null >"$work/log.txt"
cat "$work/log.txt"
# Each line's kind and status byte; OCR reads the smaller data columns less surely.
expected_lines=('^Note ON:? *144' '^Note OFF:? *128' '^Control Change:? *187' '^Program Change:? *201'
    '^Pitch Bend:? *226')
mapfile -t read_lines < <(grep -v '^[[:space:]]*$' "$work/log.txt")
[ "${#read_lines[@]}" -eq "${#expected_lines[@]}" ] || fail "the log shows ${#read_lines[@]} lines, not ${#expected_lines[@]}"
for i in "${!expected_lines[@]}"; do
    [[ ${read_lines[$i]} =~ ${expected_lines[$i]} ]] || fail "log line $((i + 1)) reads '${read_lines[$i]}'"
done
echo "screenshot: ${packages#"$PWD"/}/screenshots/main-window.png"

echo "-- sizes"
echo "velbrin: Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB, package $(stat -c %s "$deb") bytes," \
    "/usr/bin/velbrin $(stat -c %s "$root/usr/bin/velbrin") bytes"
echo "velbrin-dbgsym: Installed-Size $(dpkg-deb -f "$dbgsym" Installed-Size) KiB"
