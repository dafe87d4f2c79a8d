#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time on a fresh copy of its seeds in
# fuzz/corpus/<name>/. Fails when any target finds a crash, a sanitizer report, a broken
# invariant, a leak or a time-out; the input that did it is kept under build/fuzz/runs/<name>/.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#
# The time defaults to $FLARECAL_FUZZ_SECONDS, or 12 seconds; the targets to all of them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-${FLARECAL_FUZZ_SECONDS:-12}}
shift || true
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: the time per target is a whole number of seconds, not '$seconds'" >&2
    exit 2
fi

bash "$top/scripts/build.sh" fuzz
bin="$top/build/fuzz/fuzz"
targets=("$@")
if ((${#targets[@]} == 0)); then
    for program in "$bin"/*_fuzz; do
        name=$(basename "$program")
        targets+=("${name%_fuzz}")
    done
fi

# The longest input each target is given (libFuzzer's -max_len; 0 lets libFuzzer choose from
# the seeds): the record file's target sees folders of hundreds of records, up to about 700.
max_len() {
    case $1 in
    recordfile) echo $((256 * 1024)) ;;
    *) echo 0 ;;
    esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
failed=()
for name in "${targets[@]}"; do
    program="$bin/${name}_fuzz"
    seeds="$top/fuzz/corpus/$name"
    if [[ ! -x "$program" || ! -d "$seeds" ]]; then
        echo "fuzz.sh: no fuzz target '$name' with seeds in fuzz/corpus/$name" >&2
        exit 2
    fi
    run="$top/build/fuzz/runs/$name"
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/artifacts"
    cp "$seeds"/* "$run/corpus/"
    echo "== fuzz $name for ${seconds}s"
    # A fixed seed makes a short run repeat the same inputs, so a test run fails only on a fault
    # that reproduces; set FLARECAL_FUZZ_SEED to explore other paths.
    if "$program" -seed="${FLARECAL_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len="$(max_len "$name")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$run/artifacts/" "$run/corpus" >"$run/log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$run/log" | sed 's/.*: */   executions: /'
    else
        tail -n 40 "$run/log"
        echo "fuzz.sh: $name failed; the input is in $run/artifacts/, the log in $run/log" >&2
        failed+=("$name")
    fi
done
if ((${#failed[@]} > 0)); then
    echo "fuzz.sh: failed: ${failed[*]}" >&2
    exit 1
fi
