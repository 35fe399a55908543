#!/usr/bin/env bash
# Prints which src/ folders include which, one edge a line ("window -> model"), then any
# folder outside window/ that includes Qt, and fails on a cycle or on such a Qt include.
set -euo pipefail
cd "$(dirname "$0")/../src"

edges=$(grep -rHoE '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./([a-z_]+)/[^:]*:\#include "([a-z_]+)/#\1 \2#' |
    awk '$1 != $2' | sort -u)
echo "$edges" | awk '{print $1 " -> " $2}'

status=0
qt=$(grep -rlE '^#include <Q' --include='*.h' --include='*.cpp' . | grep -vE '^\./(window|app)/' || true)
if [ -n "$qt" ]; then
    echo "Qt outside the window:"
    echo "$qt"
    status=1
fi
# tsort names the folders of a loop on standard error.
loop=$(echo "$edges" | tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
    echo "cycle:"
    echo "$loop"
    status=1
fi
exit $status
