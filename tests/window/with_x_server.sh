#!/bin/sh
# Runs a command with an X server of its own (Xvfb, on a display it picks free itself), for a
# platform theme that needs a display even when Qt draws offscreen. The server ends with it.
set -eu
room=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$room"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$room/display" 2>"$room/log" &
server=$!
tries=0
while [ ! -s "$room/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$room/log" >&2
        exit 1
    fi
    sleep 0.1
done
status=0
DISPLAY=":$(cat "$room/display")" "$@" || status=$?
exit "$status"
