#!/usr/bin/env bash
# Prints which src/ folders include which, one edge a line ("window -> model"), and checks the
# graph against src/layering.txt: every edge allowed there and none of its forbidden ones, Qt
# only in the folders it names, and no cycle between folders. Fails on the first kind of fault
# it finds, after naming every fault of that kind.
set -euo pipefail
cd "$(dirname "$0")/../src"

edges=$(grep -rHoE '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./([a-z_]+)/[^:]*:\#include "([a-z_]+)/#\1 \2#' |
    awk '$1 != $2' | sort -u)
echo "$edges" | awk '{print $1 " -> " $2}'

# "folder target" for every allowed and every forbidden arrow; the folders that may use Qt.
rules=$(grep -vE '^\s*(#|$)' layering.txt)
allowed=$(echo "$rules" | grep -E '^[a-z_]+:' | grep -v '^qt:' |
    awk -F: '{n = split($2, to, " "); for (i = 1; i <= n; i++) print $1, to[i]}')
forbidden=$(echo "$rules" | grep -E '^![a-z_]+:' |
    awk -F: '{n = split($2, to, " "); for (i = 1; i <= n; i++) print substr($1, 2), to[i]}')
qtFolders=$(echo "$rules" | grep -E '^qt:' | cut -d: -f2)

status=0
fail() {
    echo "$1"
    status=1
}
while read -r from to; do
    [ -n "$from" ] || continue
    # Here-strings, not pipes: grep -q ends early, and pipefail would take the echo's
    # broken pipe for a mismatch.
    if grep -qx "$from $to" <<<"$forbidden"; then
        fail "forbidden by layering.txt: $from -> $to"
    elif ! grep -qx "$from $to" <<<"$allowed"; then
        fail "not allowed by layering.txt: $from -> $to"
    fi
done <<<"$edges"
for folder in */; do
    folder=${folder%/}
    if ! grep -qE "^$folder:" <<<"$rules"; then
        fail "not in layering.txt: $folder"
    fi
done

qtPattern=$(echo $qtFolders | tr ' ' '|')
qt=$(grep -rlE '^#include <Q' --include='*.h' --include='*.cpp' . |
    grep -vE "^\./($qtPattern)/" || true)
if [ -n "$qt" ]; then
    fail "Qt outside $(echo $qtFolders | sed 's/ / and /g'):"
    echo "$qt"
fi
# tsort names the folders of a loop on standard error.
loop=$(echo "$edges" | tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
    fail "cycle:"
    echo "$loop"
fi
exit $status
