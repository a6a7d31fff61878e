#!/usr/bin/env bash
# Benchmarks the drawing paths of the frame's quads: the fixed-function batched call, the
# core-profile renderer and the quads alone, timed in one run with the cases interleaved (nine
# repetitions at every particle count), and their instructions per particle counted with
# callgrind, split by object. Writes build-dir/bench-quads.md; --update-docs also copies it to
# docs/bench-quads.md.
# Usage: scripts/bench_quads.sh [--update-docs] [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
update_docs=false
if [ "${1:-}" = "--update-docs" ]; then
  update_docs=true
  shift
fi
build="${1:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_BUILD_BENCH=ON \
  -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF -DGLINTKIT_BUILD_EXAMPLES=OFF \
  -DGLINTKIT_BUILD_GL3=ON
cmake --build "$build" -j 4 --target glintkit_bench glintkit_frames

export XDG_CACHE_HOME="$build/bench-cache"
echo "timing the drawing paths (a few minutes)" >&2
"$build/bench/glintkit_bench" \
  --benchmark_filter='^(GenerateBatchedParticle|GenerateGl3Particle|GenerateParticleQuads|GenerateParticleQuadsNoRoom)/' \
  --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$build/bench-quads.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 "$root/scripts/bench_objects.py" "$build" --timings "$build/bench-quads.json" \
  --markdown "$build/bench-quads.md"
if $update_docs; then
  cp "$build/bench-quads.md" "$root/docs/bench-quads.md"
  echo "Results: $build/bench-quads.md, docs/bench-quads.md" >&2
else
  echo "Results: $build/bench-quads.md" >&2
fi
