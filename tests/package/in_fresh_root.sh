#!/bin/bash
# Runs inside a fresh Debian root where apt has just installed the velbrin package: the
# installed programs, from their installed paths, as a user starts them. The window is shown
# on a virtual X server with a MIDI file given on its command line, and the screen is saved
# for check_package.sh to read the log from.
set -euo pipefail
here=/tmp/velbrin-check
fail() {
    echo "in the fresh root: $*" >&2
    exit 1
}

# Every installed file is as the package holds it; every library the programs link resolves.
dpkg --verify velbrin || fail "installed files differ from the package's"
for program in /usr/bin/velbrin /usr/bin/smf-list /usr/bin/syx-list; do
    if ldd "$program" | grep 'not found'; then
        fail "$program misses a library"
    fi
done

# The window's font comes with the program, not only when Recommends are installed: it
# cannot be removed while the program stays, and it is the one fontconfig gives for its name.
if dpkg --dry-run -r fonts-liberation2 >/dev/null 2>&1; then
    fail "fonts-liberation2 could be removed from under the program"
fi
[ "$(fc-match -f '%{family[0]}' 'Liberation Sans')" = "Liberation Sans" ] ||
    fail "fontconfig has no Liberation Sans"

version=$(velbrin --version)
[ "$version" = "velbrin $(dpkg-query -W -f='${Version}' velbrin)" ] ||
    fail "velbrin --version says '$version'"
velbrin --help | grep -qx 'Usage: velbrin \[options\] \[FILE\]' || fail "velbrin --help"
smf-list --help | grep -qxF 'Usage: smf-list [--sysex] FILE' || fail "smf-list --help"
smf-list "$here/song.mid" >"$here/listing.txt"
diff -u "$here/expected-listing.txt" "$here/listing.txt" || fail "smf-list song.mid"
syx-list --help | grep -qxF 'Usage: syx-list [--hex] FILE...' || fail "syx-list --help"
printf '\360\176\177\006\001\367' >"$here/identity.syx"
[ "$(syx-list "$here/identity.syx")" = "$(printf '0\t6\tUniversal Non-Real Time\tIdentity Request, all devices')" ] ||
    fail "syx-list identity.syx"

# The window, started as a file manager starts it from the desktop entry.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/velbrin.desktop)
[ "$exec_line" = "velbrin %f" ] || fail "the desktop entry runs '$exec_line'"
# The root shares the machine's network, and with it X's abstract sockets: the server takes
# a display number no other server uses and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$here/display" >"$here/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$here/display" ] && break
    sleep 0.1
done
[ -s "$here/display" ] || { cat "$here/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$here/display")
# On the X server: the test command runs everything else on Qt's offscreen platform.
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d) velbrin "$here/song.mid" >"$here/velbrin.log" 2>&1 &
velbrin=$!
trap 'kill "$velbrin" "$xvfb" 2>/dev/null || true' EXIT
# The main window is the program's widest; a message box may come up beside it.
window=
for _ in $(seq 200); do
    window=$(xwininfo -root -tree | awk '/"Velbrin": \("velbrin" "velbrin"\)/ {
        split($0, at, /\)  /); split(at[2], g, /[x+ ]/); if (g[1] > widest) { widest = g[1]; found = at[2] } }
        END { print found }')
    [ -n "$window" ] && break
    kill -0 "$velbrin" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || { cat "$here/velbrin.log" >&2; fail "the window never came up"; }
# The file is imported as soon as the window's event loop runs, and the ports and the
# SoundFont are looked at once its first frame is drawn: the screen is kept once it has stayed
# the same for a second (five captures a fifth of a second apart), within twenty seconds.
same=0
previous=
for _ in $(seq 100); do
    kill -0 "$velbrin" 2>/dev/null || break
    xwd -root -silent >"$here/screen.xwd"
    current=$(md5sum <"$here/screen.xwd")
    if [ "$current" = "$previous" ]; then
        same=$((same + 1))
        [ "$same" -ge 5 ] && break
    else
        same=0
        previous=$current
    fi
    sleep 0.2
done
kill -0 "$velbrin" 2>/dev/null || { cat "$here/velbrin.log" >&2; fail "velbrin ended"; }
[ "$same" -ge 5 ] || fail "the screen never settled"
echo "$window" | awk '{ print $1 }' >"$here/window-geometry.txt"
