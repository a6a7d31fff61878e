#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them in a headless OpenGL context (nine repetitions of
# every case, in random order, so that a drift of the machine's speed spreads over all cases
# instead of tilting the ratios between variants), counts the instructions of a few frames of
# each variant with callgrind, measures frames and builds at scale (scripts/bench_scale.sh, against
# the library of revision $GLINTKIT_BENCH_BEFORE, by default the last one before the computed
# reseed and the threaded frames), and turns the results into a report (bench.md) and a plot
# (bench.png) in the build directory; with --update-docs, into the tracked docs/bench.md and
# docs/bench.png instead.
# Usage: scripts/bench.sh [--update-docs] [build-dir] [extra benchmark arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
update_docs=false
if [ "${1:-}" = "--update-docs" ]; then
  update_docs=true
  shift
fi
build="${1:-$root/build-bench}"
shift || true
report_dir="$build"
if $update_docs; then
  report_dir="$root/docs"
fi

"$root/scripts/setup.sh" bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_BUILD_BENCH=ON \
  -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" --target glintkit_bench glintkit_frames \
  glintkit_scale

# Mesa keeps a shader cache under the cache home; keep it inside the build tree.
export XDG_CACHE_HOME="$build/bench-cache"
"$build/bench/glintkit_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$build/bench.json" --benchmark_out_format=json "$@"
"$root/scripts/bench_callgrind.sh" "$build" 10000 3
# At scale, against the library before the computed reseed and the threaded frames.
"$root/scripts/bench_scale.sh" "$build" "${GLINTKIT_BENCH_BEFORE:-3cbdadb}"
/usr/bin/python3 "$root/scripts/bench_report.py" "$build/bench.json" \
  --callgrind "$build/callgrind/instructions.json" \
  --scale "$build/scale/scale.jsonl" --scale-instructions "$build/scale/instructions.json" \
  --markdown "$report_dir/bench.md" --plot "$report_dir/bench.png"
echo "Results: $build/bench.json, $report_dir/bench.md, $report_dir/bench.png"
