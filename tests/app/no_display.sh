#!/usr/bin/env bash
# Without a display the desktop program ends with status 1 and says why in a sentence of its
# own, never with Qt's abort: neither display variable set, or one that leads to no server.
#
#   no_display.sh PROGRAM
set -uo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "no_display.sh: $*" >&2; exit 1; }
check() {  # DISPLAY, WAYLAND_DISPLAY, the reason expected
    local out status
    out=$(env -u QT_QPA_PLATFORM -u FLARECAL_EXIT_AFTER_START DISPLAY="$1" WAYLAND_DISPLAY="$2" \
        FLARECAL_HOME="$home/data" XDG_RUNTIME_DIR="$home" timeout 30 "$program" 2>&1)
    status=$?
    ((status == 1)) || fail "DISPLAY='$1' WAYLAND_DISPLAY='$2': status $status ($out)"
    [[ "$out" == "flarecal: Flarecal cannot open its window: $3.  flarecal-cli calculates without a display." ]] ||
        fail "DISPLAY='$1' WAYLAND_DISPLAY='$2' said: $out"
}
check "" "" "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
check ":97" "" "the display :97 cannot be opened"
[[ ! -e "$home/data" ]] || fail "the data folder was touched"
echo "refused"
