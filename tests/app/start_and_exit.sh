#!/usr/bin/env bash
# The desktop program, started on an empty data folder without a display, ends by itself
# (FLARECAL_EXIT_AFTER_START=1: it answers "Are you sure you want to exit Flarecal?" with Yes)
# with status 0, having created and compacted its record file. In the sanitizer build a leak or
# any other report makes the status non-zero.
#
#   start_and_exit.sh PROGRAM [x11]
#
# With "x11" it runs on a virtual X server of its own (xvfb-run), as on a desktop, where the
# platform's libraries (D-Bus among them) are loaded too; otherwise on Qt's offscreen platform.
set -euo pipefail
program=$1
display=()
platform=offscreen
if [[ ${2:-} == x11 ]]; then
    display=(xvfb-run -a -s "-screen 0 1920x1080x24")
    platform=xcb
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
mkdir -m 700 "$home/runtime"
FLARECAL_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=$platform FLARECAL_EXIT_AFTER_START=1 \
    timeout 60 "${display[@]}" "$program" || status=$?
if ((status != 0)); then
    echo "start_and_exit.sh: $program ended with status $status (124: it did not end by itself)" >&2
    exit 1
fi
if [[ $(stat -c %s "$home/data/FLARECAL.DAT") != 365 || -e "$home/data/FLARECAL.DAT.JNL" ]]; then
    echo "start_and_exit.sh: the record file was not written and closed as at a normal end" >&2
    exit 1
fi
