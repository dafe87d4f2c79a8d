#!/bin/bash
# The sweep of the longest hyperbolic-exponential horn against the limit kernels, measured
# interleaved so that a busy machine slows them alike: each round runs the plane kernel, the
# isophase kernel and then every given sweep_bench on the same horn, at 1 thread and at every
# core, and prints each one's time and its ratio to the kernel of its wavefront.
#   bench/kernels.sh KERNEL_DIR ROUNDS SWEEP_BENCH...
# KERNEL_DIR holds kernel_batched.cpp and kernel_batched_tan.cpp (built here with g++ -O2).
set -euo pipefail
kernels=$1
rounds=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -o "$work/plane" "$kernels/kernel_batched.cpp" -lpthread
g++ -O2 -o "$work/isophase" "$kernels/kernel_batched_tan.cpp" -lpthread
cores=$(nproc)
kernel_ms() { "$work/$1" 32767 "$2" | awk '{ for (i = 1; i < NF; ++i) if ($i == "seconds") printf "%.1f", $(i + 1) * 1000 }'; }
sweep_ms() {  # binary plane(1/0) threads(1/0)
    "$1" --benchmark_filter="BM_SweepLongestHyperbolic/plane:$2/threads:$3/" --benchmark_repetitions=1 \
        --benchmark_format=csv 2>/dev/null | awk -F, '/BM_Sweep/ { printf "%.1f", $3 }'
}
for round in $(seq "$rounds"); do
    for threads in 1 0; do
        kthreads=$([ "$threads" = 1 ] && echo 1 || echo "$cores")
        kp=$(kernel_ms plane "$kthreads")
        ki=$(kernel_ms isophase "$kthreads")
        line="round $round threads $kthreads: kernel plane $kp ms isophase $ki ms"
        for bench in "$@"; do
            sp=$(sweep_ms "$bench" 1 "$threads")
            si=$(sweep_ms "$bench" 0 "$threads")
            line+=" | $bench plane $sp ms ($(awk -v a="$sp" -v b="$kp" 'BEGIN { printf "%.2f", a / b }')x)"
            line+=" isophase $si ms ($(awk -v a="$si" -v b="$ki" 'BEGIN { printf "%.2f", a / b }')x)"
        done
        echo "$line"
    done
done
