#!/usr/bin/env bash
# Peak memory of Flarecal on a very large record file, measured with /usr/bin/time -v: the
# memory must stay bounded (under 64 MB) whatever the size of the file, since the start-up,
# the recovery and the compaction read it in blocks.
#
#   bench/largefile.sh [SIZE]        SIZE as for truncate(1), default 2G
#
# The record file is sparse (zero bytes: every record counts as live, but for record 2, marked
# deleted so that the exit has something to compact), so it takes no room on disk; the
# compaction writes a real copy of it beside it, which needs SIZE of free space for a moment. Everything is made in a temporary folder and removed afterwards. It measures:
#   1. the input form without a window (bench/largefile_drive.cpp): start-up, browsing (Next
#      a thousand times, End, Previous a hundred times, Home) and the exit with its compaction;
#   2. the desktop program flarecal itself (offscreen, FLARECAL_EXIT_AFTER_START=1): start-up
#      and exit with its compaction;
#   3. the same desktop run with FLARECAL.DAT a link to the large file in another folder;
# and, for comparison, the desktop program on an empty data folder.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size=${1:-2G}
limit_kb=$((64 * 1024))
[[ -x /usr/bin/time ]] || { echo "largefile.sh: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }
bash "$top/scripts/build.sh" default >/dev/null
drive="$top/build/default/bench/largefile_drive"
program="$top/build/default/src/flarecal"

work=$(mktemp -d "${TMPDIR:-/tmp}/flarecal-large-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# measure NAME COMMAND...: runs COMMAND under /usr/bin/time -v and prints its peak memory.
measure() {
    local name=$1
    shift
    if ! /usr/bin/time -v -o "$work/time" "$@" >"$work/out" 2>&1; then
        cat "$work/out" >&2
        echo "largefile.sh: $name failed" >&2
        failed=1
        return
    fi
    local rss elapsed
    rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time")
    elapsed=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
    printf '%-44s peak %6.1f MB   %s wall\n' "$name" "$(awk -v kb="$rss" 'BEGIN { print kb / 1024 }')" "$elapsed"
    grep -v -e '^message: ' -e QStandardPaths -e propagateSizeHints "$work/out" | sed 's/^/    /' || true
    local messages
    messages=$(grep -c '^message: ' "$work/out" || true)
    if ((messages > 0)); then
        echo "    $messages messages answered, the last: $(grep '^message: ' "$work/out" | tail -n 1 | cut -c 10-)"
    fi
    if ((rss >= limit_kb)); then
        echo "largefile.sh: $name took more than 64 MB" >&2
        failed=1
    fi
}

# fresh FOLDER [LINKED]: an empty data folder whose FLARECAL.DAT is a sparse file of SIZE with
# record 2 deleted, or with LINKED a link to one in another folder.
fresh() {
    rm -rf "$work/data" "$work/disk" "$work/config"
    mkdir -p "$work/data" "$work/disk" "$work/config"
    local file=$work/data/FLARECAL.DAT
    if [[ ${1:-} == linked ]]; then
        file=$work/disk/designs.dat
        ln -s ../disk/designs.dat "$work/data/FLARECAL.DAT"
    fi
    truncate -s "$size" "$file"
    printf X | dd of="$file" bs=1 seek=$((365 + 364)) conv=notrunc status=none  # its delete flag
}

check_compacted() {
    local bytes records
    bytes=$(stat -L -c %s "$work/data/FLARECAL.DAT")
    records=$(( ($(numfmt --from=iec "$size") + 182) / 365 - 1 ))
    if ((bytes != records * 365)); then
        echo "largefile.sh: the compacted file holds $bytes bytes, not the $records live records" >&2
        failed=1
    fi
}

# For comparison: the desktop program on an empty data folder.
rm -rf "$work/empty"
measure "flarecal: start and exit, no record file" env FLARECAL_HOME="$work/empty" XDG_CONFIG_HOME="$work/config" \
    QT_QPA_PLATFORM=offscreen FLARECAL_EXIT_AFTER_START=1 "$program"
echo "Record file of $size ($(( ($(numfmt --from=iec "$size") + 182) / 365 )) records)"
fresh
measure "input form: start, browse, exit" "$drive" "$work/data"
check_compacted
for variant in plain linked; do
    fresh "$variant"
    label="flarecal: start and exit"
    [[ $variant == linked ]] && label+=" (through a link)"
    measure "$label" env FLARECAL_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
        QT_QPA_PLATFORM=offscreen FLARECAL_EXIT_AFTER_START=1 "$program"
    check_compacted
    [[ $variant == plain || -L "$work/data/FLARECAL.DAT" ]] || { echo "largefile.sh: the link was replaced" >&2; failed=1; }
done
exit "$failed"
