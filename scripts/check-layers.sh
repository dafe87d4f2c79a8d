#!/usr/bin/env bash
# What the build cannot see of the graph of folders (README, "Layout"). The build keeps the
# graph itself: a library's include path holds only the headers of the libraries it links. But
# the compiler also looks for a quoted include beside the including file, so "../help/x.h" or
# "ui/x.h" would reach a folder the library does not link, and an angle-bracket include of ours
# reads as a system header. Qt headers are refused outside ui/ folders, app/ and app/cli/png/ (the
# core libraries and flarecal-cli link no Qt, so that would fail to compile too, but with a less
# helpful message).
# Prints each offending include and exits 1 if there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}

folders=()
for dir in "$src"/*/; do
    folders+=("$(basename "$dir")")
done
is_folder() {
    local folder
    for folder in "${folders[@]}"; do
        [[ $folder == "$1" ]] && return 0
    done
    return 1
}

qt_allowed() {
    [[ $1 == app/cli/png/* ]] && return 0
    [[ $1 == app/cli/* ]] && return 1
    [[ $1 == */ui/* || $1 == app/* ]]
}

status=0
while IFS= read -r line; do
    file=${line%%:*}
    rel=${file#"$src"/}
    text=${line#*:*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        target=${BASH_REMATCH[1]}
        if [[ $target == *..* ]]; then
            echo "$rel includes \"$target\": name a header from its folder (\"folder/file.h\"), not by a relative path"
            status=1
        elif [[ $target == */* ]] && ! is_folder "${target%%/*}"; then
            echo "$rel includes \"$target\": a header of ours is named from its folder (\"folder/file.h\")"
            status=1
        fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        target=${BASH_REMATCH[1]}
        if [[ $target == */* ]] && is_folder "${target%%/*}"; then
            echo "$rel includes <$target>: a header of ours is included with quotes"
            status=1
        elif [[ $target =~ ^Q[A-Za-z]*($|/) ]] && ! qt_allowed "$rel"; then
            echo "$rel includes <$target>: Qt belongs in ui/ folders, app/ and flarecal-cli's painting module only"
            status=1
        fi
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "$src")

if ((status == 0)); then
    echo "Includes name headers of ours from their folders, with quotes; Qt only in ui/, app/ and app/cli/png/."
fi
exit "$status"
