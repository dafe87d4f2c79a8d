#!/usr/bin/env bash
# A second start of the desktop program on the same data folder hands its request to the first
# and ends at once with status 0: without a file the first raises its window; with a record file
# the first opens it (it appears in the first's recent files). A start on another data folder is
# a Flarecal of its own.
#
#   second_start.sh PROGRAM
set -euo pipefail
program=$1
home=$(mktemp -d)
first=
cleanup() {
    if [[ -n "$first" ]]; then
        kill "$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "second_start.sh: $*" >&2; exit 1; }
mkdir -m 700 "$home/runtime" "$home/tmp"
export FLARECAL_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
    TMPDIR="$home/tmp" QT_QPA_PLATFORM=offscreen
unset FLARECAL_EXIT_AFTER_START

"$program" >"$home/first.out" 2>&1 &
first=$!
for _ in $(seq 300); do
    compgen -G "$home/tmp/flarecal-*" >/dev/null && break
    kill -0 "$first" 2>/dev/null || fail "the first start ended: $(cat "$home/first.out")"
    sleep 0.1
done
socket=$(compgen -G "$home/tmp/flarecal-*") || fail "the first start listens for no later start"
[[ -S "$socket" ]] || fail "$socket is no socket"

out=$(timeout 20 "$program") || fail "the second start ended with status $? ($out)"
[[ "$out" == "Flarecal is already running with the data folder $home/data: its window is raised." ]] ||
    fail "the second start said: $out"

# A record file of its own, named relative to where the third start runs.
cp "$(dirname "${BASH_SOURCE[0]}")/../fixtures/designs.dat" "$home/designs.dat"
out=$(cd "$home" && timeout 20 "$program" designs.dat) || fail "the third start ended with status $? ($out)"
[[ "$out" == "Flarecal is already running with the data folder $home/data: its window opens $home/designs.dat." ]] ||
    fail "the third start said: $out"
for _ in $(seq 200); do
    grep -qF "$home/designs.dat" "$XDG_CONFIG_HOME/Flarecal/Flarecal.conf" 2>/dev/null && break
    sleep 0.1
done
grep -qF "$home/designs.dat" "$XDG_CONFIG_HOME/Flarecal/Flarecal.conf" 2>/dev/null ||
    fail "the first start did not open the file handed over"

# Another data folder: no hand-over, a program of its own (which ends by itself).
out=$(FLARECAL_HOME="$home/other" FLARECAL_EXIT_AFTER_START=1 timeout 60 "$program") ||
    fail "a start on another data folder ended with status $?"
[[ -z "$out" && -s "$home/other/FLARECAL.DAT" ]] || fail "a start on another data folder was handed over: $out"
echo "handed over"
