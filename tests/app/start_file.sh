#!/usr/bin/env bash
# The desktop program opens the record file named on its command line whatever bytes the name
# holds: "ü" and a byte that is no UTF-8 (which Qt's own decoding would turn into another name).
# It ends by itself (FLARECAL_EXIT_AFTER_START=1) having worked on that file, not on the data
# folder's.
#
#   start_file.sh PROGRAM DESIGNS.DAT
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
file="$home/f"$'\xc3\xbc''r'$'\xff''.dat'
cp "$2" "$file"
status=0
FLARECAL_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen FLARECAL_EXIT_AFTER_START=1 timeout 60 "$program" "$file" 2>/dev/null || status=$?
if ((status != 0)); then
    echo "start_file.sh: $program ended with status $status" >&2
    exit 1
fi
# The data folder's record file was opened for nothing: its default record was never written.
if [[ -s "$home/data/FLARECAL.DAT" ]] || cmp -s "$file" "$2"; then
    echo "start_file.sh: the file named was not the one opened" >&2
    exit 1
fi
