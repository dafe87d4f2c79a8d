#!/usr/bin/env bash
# Checks that every include of the core points down the chain of folders
#   model <- records <- window <- results <- tools <- help <- drivers <- optimize <- form <- app
# A folder may include its own headers and those of folders below it; a ui/ folder may also
# include the ui/ folders of those; nothing outside ui/ and app/ includes a ui/ header.
# Prints each include that breaks the chain and exits 1 if there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
chain=(model records window results tools help drivers optimize form app)

rank() {
    local i
    for i in "${!chain[@]}"; do
        [[ ${chain[$i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

status=0
while IFS= read -r line; do
    file=${line%%:*}
    rel=${file#"$src"/}
    folder=${rel%%/*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    [[ $target == */* ]] || continue
    to=${target%%/*}
    from_rank=$(rank "$folder")
    to_rank=$(rank "$to")
    ((to_rank >= 0)) || continue
    in_ui=0
    [[ $rel == */ui/* ]] && in_ui=1
    if ((to_rank > from_rank)); then
        echo "$rel includes $target: $to sits above $folder"
        status=1
    elif [[ $target == */ui/* && $in_ui == 0 && $folder != app ]]; then
        echo "$rel includes $target: only ui/ folders and app/ may include Qt windows"
        status=1
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '#include "' "$src")

if ((status == 0)); then
    echo "Includes follow the chain ${chain[*]}."
fi
exit "$status"
