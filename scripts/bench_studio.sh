#!/usr/bin/env bash
# The studio's frame with its panel against the bare effect frame at 10,000 batched particles:
# Google Benchmark medians (real time, repetitions interleaved) with llvmpipe's own threads and
# with all rasterising on the calling thread, and callgrind's instruction counts of a few frames
# of each. Usage: scripts/bench_studio.sh [build-dir] [frames to count]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
frames="${2:-5}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_BUILD_BENCH=ON \
  -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF -DGLINTKIT_WERROR=ON >/dev/null
cmake --build "$build" -j 4 --target glintkit_studio_bench
export XDG_CACHE_HOME="$build/bench-cache"
bench="$build/bench/glintkit_studio_bench"

run() {
  "$bench" --benchmark_repetitions=9 --benchmark_min_time=1 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$1" --benchmark_out_format=json
}
echo "== llvmpipe with its own threads"
run "$build/studio-bench.json"
echo "== all rasterising on the calling thread (LP_NUM_THREADS=0)"
LP_NUM_THREADS=0 run "$build/studio-bench-one-thread.json"

echo "== instructions of $frames frames (callgrind, LP_NUM_THREADS=0)"
for kind in bare studio; do
  LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no \
    --callgrind-out-file="$build/studio-$kind.callgrind" "$bench" --count "$kind" "$frames" \
    >"$build/studio-$kind.callgrind.log" 2>&1 &
done
wait
for kind in bare studio; do
  collected="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$build/studio-$kind.callgrind.log")"
  echo "$kind: $collected instructions, $((collected / frames)) a frame"
done
