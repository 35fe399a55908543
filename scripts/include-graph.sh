#!/usr/bin/env bash
# Prints which src/ folders include which, one edge a line ("window -> model"), and checks the
# graph against src/layering.txt: every edge allowed there and none of its forbidden ones, each
# library's headers only in the folders it names, Qt only in the folders it names, and no cycle
# between folders. An include is read however it is spaced, in quotes or in angle brackets; one
# spaced around its '#', one that climbs out of src/ with "../", and one whose file this check
# cannot see (a macro name, #include_next, #import) fail on their own. Names every fault it
# finds. The tree checked is src/ beside this script, or the folder given as the one argument.
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

# Every line with an include directive in the folders' files, however it is written, one a
# line: "FOLDER<TAB>FILE:LINE<TAB>TEXT": a line that starts with '#' and names include or
# import after it (a comment may stand between them), or one with '#include' anywhere. Files
# directly in src/ belong to no folder.
directive='(include|include_next|import)'
directives=$(grep -rnIP "^\\s*#.*\\b$directive\\b|#\\s*$directive" --exclude=CMakeLists.txt ./*/ |
    awk -F: '{
        path = $1; line = $2; text = substr($0, length(path) + length(line) + 3)
        sub(/^\.\//, "", path); split(path, part, "/")
        printf "%s\t%s:%s\t%s\n", part[1], path, line, text
    }' || true)
# The part of a line that names the included file, in quotes or in angles.
include='#[[:space:]]*include[[:space:]]*[<"]'

status=0
fail() {
    echo "$1"
    status=1
}
# Names every line of $1 (lines as above) under the heading $2.
failAll() {
    if [ -n "$1" ]; then
        fail "$2"
        sed -E 's/^[^\t]*\t([^\t]*)\t/  \1: /' <<<"$1"
    fi
}

failAll "$(grep -vP '^[^\t]*\t[^\t]*\t#[a-z]' <<<"$directives" || true)" \
    "include not written '#include' at the start of its line:"
failAll "$(grep -vP "$include" <<<"$directives" || true)" \
    "include this check cannot follow (write '#include' and the file's name):"
failAll "$(grep -P '[<"](\.\.?/|[^">]*/\.\./)' <<<"$directives" || true)" \
    "relative include (name the file from src/, as \"folder/file.h\"):"

# "FOLDER<TAB>FILE:LINE<TAB>NAME" for each include read, the name without its quotes or angles.
named=$(grep -P "$include" <<<"$directives" |
    sed -E "s/^([^\t]*\t[^\t]*)\t.*$include([^>\"]*)[>\"].*\$/\1\t\2/" || true)
# A name of a file under one of src/'s folders is the project's own header, in quotes or in
# angles; its folder is an edge of the graph. Any other name is a header of the system.
project=""
system=""
while IFS=$'\t' read -r from where name; do
    [ -n "$from" ] || continue
    if [[ "$name" == */* && -f "$name" ]]; then
        project+="$from ${name%%/*}"$'\n'
    else
        system+="$from"$'\t'"$where"$'\t'"$name"$'\n'
    fi
done <<<"$named"
edges=$(awk '$1 != $2' <<<"$project" | sort -u | sed '/^$/d')
echo "$edges" | awk 'NF {print $1 " -> " $2}'

# "folder target" for every allowed and every forbidden arrow; the folders that may use Qt;
# "header folder..." for each library's headers.
rules=$(grep -vE '^\s*(#|$)' layering.txt)
allowed=$(echo "$rules" | grep -E '^[a-z_]+:' | grep -vE '^(qt|lib):' |
    awk -F: '{n = split($2, to, " "); for (i = 1; i <= n; i++) print $1, to[i]}')
forbidden=$(echo "$rules" | grep -E '^![a-z_]+:' |
    awk -F: '{n = split($2, to, " "); for (i = 1; i <= n; i++) print substr($1, 2), to[i]}')
qtFolders=$(echo "$rules" | grep -E '^qt:' | cut -d: -f2)
libraries=$(echo "$rules" | grep -E '^lib:' | cut -d: -f2- || true)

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

# A library's header outside the folders that open it: "jack/" stands for every header under
# jack/, any other name for that one header.
while read -r header owners; do
    [ -n "$header" ] || continue
    outside=$(awk -F'\t' -v header="$header" -v owners=" $owners " '
        (substr(header, length(header)) == "/" ? index($3, header) == 1 : $3 == header) &&
            index(owners, " " $1 " ") == 0 {print $2 ": " $3}' <<<"$system")
    if [ -n "$outside" ]; then
        fail "<$header> outside $(echo $owners | sed 's/ / and /g'):"
        echo "$outside" | sed 's/^/  /'
    fi
done <<<"$libraries"

qtPattern=$(echo $qtFolders | tr ' ' '|')
qt=$(awk -F'\t' -v folders="^($qtPattern)$" '$3 ~ /^Q/ && $1 !~ folders {print $2 ": " $3}' \
    <<<"$system")
if [ -n "$qt" ]; then
    fail "Qt outside $(echo $qtFolders | sed 's/ / and /g'):"
    echo "$qt" | sed 's/^/  /'
fi
# tsort names the folders of a loop on standard error.
loop=$(echo "$edges" | tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
    fail "cycle:"
    echo "$loop"
fi
exit $status
