#!/usr/bin/env bash
# glintkit-render's frame loop against bare GenerateParticle frames of the same emitters:
# builds in Release with the benchmarks (build-bench/ by default), runs the Google Benchmark
# program, and counts the instructions of a fixed number of frames of both loops with
# callgrind, which do not drift with the machine's load. Prints the counts and their ratio per
# effect and fails when the tool's loop costs more than 5 % above the bare frames.
# Usage: scripts/bench_render.sh [build-dir] [frames]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build-bench}"
frames="${2:-20}"
warmup=300
limit=1.05

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_BUILD_BENCH=ON \
  -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF >/dev/null
cmake --build "$build" -j 4 --target glintkit_render_bench glintkit_render_frames >/dev/null

export XDG_CACHE_HOME="$PWD/$build/bench-cache"
driver="$build/tools/glintkit-render/bench/glintkit_render_frames"
presets="$build/effects"
out="$build/callgrind-render"
mkdir -p "$out"

echo "== Google Benchmark (time per frame; compare the two loops of one run only)"
"$build/tools/glintkit-render/bench/glintkit_render_bench" --benchmark_min_time=0.5 \
  --benchmark_out="$build/render-bench.json" --benchmark_out_format=json

echo "== callgrind: instructions of $frames frames after $warmup warm-up frames"
# The software renderer rasterises in worker threads by default, whose waiting makes the
# counts differ from run to run; with no worker threads they repeat exactly.
export LP_NUM_THREADS=0
effects=(demo fire)
for effect in "${effects[@]}"; do
  for loop in tool bare; do
    valgrind --tool=callgrind --instr-atstart=no \
      --callgrind-out-file="$out/$effect-$loop.out" \
      "$driver" "$loop" "$presets/$effect.json" "$warmup" "$frames" \
      >"$out/$effect-$loop.log" 2>&1 &
  done
done
wait

status=0
for effect in "${effects[@]}"; do
  declare -A count=()
  for loop in tool bare; do
    count[$loop]="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$effect-$loop.log")"
    if [ -z "${count[$loop]}" ]; then
      echo "callgrind did not finish for $effect/$loop; see $out/$effect-$loop.log" >&2
      exit 1
    fi
  done
  ratio="$(awk -v t="${count[tool]}" -v b="${count[bare]}" 'BEGIN { printf "%.4f", t / b }')"
  printf '%-6s tool loop %14s  bare frames %14s  ratio %s\n' \
    "$effect" "${count[tool]}" "${count[bare]}" "$ratio"
  if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
    echo "the tool's loop costs more than $limit times the bare frames for $effect" >&2
    status=1
  fi
  unset count
done
exit "$status"
