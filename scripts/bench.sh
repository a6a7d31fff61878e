#!/usr/bin/env bash
# glintkit's benchmarks, one subcommand each. Figures come from one run: compare the ratios of
# one run, or the instruction counts (callgrind), which do not drift with the machine's load.
# Usage: scripts/bench.sh SUBCOMMAND [arguments...]   (scripts/bench.sh --help lists them)
# GLINTKIT_JOBS sets the parallel build jobs and callgrind runs (default: every core).
set -euo pipefail
bench_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_command="${1:-}"
# shellcheck source=scripts/bench-lib.sh
. "$bench_root/scripts/bench-lib.sh"
report=("/usr/bin/python3" "$bench_root/scripts/bench-report.py")

usage() {
  cat <<'EOF'
usage: scripts/bench.sh SUBCOMMAND [arguments...]
  core [--update-docs] [build-dir] [benchmark arguments...]
      the core's frames at 50 to 100,000 particles: nine interleaved repetitions of every
      case, callgrind's counts, the runs at scale (against the library of revision
      $GLINTKIT_BENCH_BEFORE, by default the last one before the computed reseed and the
      threaded frames), a report and a plot (build-dir/bench.md, bench.png; with
      --update-docs docs/bench.md and docs/bench.png)
  callgrind build-dir [particles] [frames]
      the instructions of a few frames of each of the core's variants, as JSON
  scale build-dir [earlier-revision]
      frames and builds at 100,000 and 1,000,000 particles, sequential and threaded, with the
      memory floor and callgrind's counts; with a revision, against that library too
  quads [--update-docs] [build-dir]
      the frame's quads drawn three ways, timed and counted by object (bench-quads.md)
  render [build-dir] [frames]
      glintkit-render's frame loop against bare frames; fails above 1.05 times the bare count
  studio [build-dir] [frames]
      a studio frame with its panel against the bare effect frame
  sdl-frame-rate [classic-build-dir] [compat-build-dir]
      the demo's frame rate under Xvfb, classic SDL 1.2 against SDL 1.2 over SDL 2
  playground [web-build-dir] [screenshot.png]
      the web playground's weight, time to the first frame and frame times, in headless Chromium
  instances [build-dir] [frames]
      200 explosions of one EffectPool at once against one: callgrind's instructions per
      drawn particle, in all and in glintkit (without the GL draw); fails when glintkit's
      are above 1.2 times one instance's
  quick [build-dir]
      every benchmark case once and the reports, as CI runs them (no timing is checked)
The build directory defaults to build-bench/.
EOF
}

# core [--update-docs] [build-dir] [benchmark arguments...]
bench_core() {
  local update_docs=false build report_dir
  if [ "${1:-}" = "--update-docs" ]; then
    update_docs=true
    shift
  fi
  build="$(realpath -m "${1:-$bench_root/build-bench}")"
  shift || true
  report_dir="$build"
  if $update_docs; then
    report_dir="$bench_root/docs"
  fi
  bench_build "$build" glintkit_bench glintkit_frames glintkit_scale
  # Nine repetitions of every case, in random order, so that a drift of the machine's speed
  # spreads over all cases instead of tilting the ratios between variants.
  "$build/bench/glintkit_bench" --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json "$@"
  bench_callgrind "$build" 10000 3
  # At scale, against the library before the computed reseed and the threaded frames.
  bench_scale "$build" "${GLINTKIT_BENCH_BEFORE:-3cbdadb}"
  "${report[@]}" core "$build/bench.json" --callgrind "$build/callgrind/instructions.json" \
    --scale "$build/scale/scale.jsonl" --scale-instructions "$build/scale/instructions.json" \
    --markdown "$report_dir/bench.md" --plot "$report_dir/bench.png"
  echo "Results: $build/bench.json, $report_dir/bench.md, $report_dir/bench.png"
}

# callgrind build-dir [particles] [frames]: writes build-dir/callgrind/instructions.json.
bench_callgrind() {
  local build="${1:?usage: scripts/bench.sh callgrind build-dir [particles] [frames]}"
  local count="${2:-10000}" frames="${3:-3}" out v n separator=""
  build="$(realpath -m "$build")"
  out="$build/callgrind"
  mkdir -p "$out"
  export XDG_CACHE_HOME="$build/bench-cache"
  local variants=(generate floor batched update)
  for v in "${variants[@]}"; do
    bench_callgrind_start "$out/$v.out" "$out/$v.log" \
      "$build/bench/glintkit_frames" "$v" "$count" "$frames"
  done
  wait
  {
    echo "{\"particles\": $count, \"frames\": $frames, \"instructions\": {"
    for v in "${variants[@]}"; do
      n="$(bench_callgrind_count "$out/$v.log")"
      printf '%s"%s": %s' "$separator" "$v" "$n"
      separator=", "
    done
    echo "}}"
  } >"$out/instructions.json"
  echo "$out/instructions.json"
}

# scale build-dir [earlier-revision]: frames and builds at 100,000 and 1,000,000 particles, in
# one run: the demonstration's emitter with every particle in play, its frame as quads on one
# thread (computed and reference reseed) and on 2, 4 and 8 threads, the memory floor of that
# frame (a copy of the bytes it reads and writes) on 1 and 8 threads, the build of 1,000,000
# particles, and callgrind's instruction counts of the single-threaded frames. With a revision,
# the same driver is also built against the library of that revision (frames on one thread,
# builds as it makes them) and measured in the same run. Writes build-dir/scale/scale.jsonl and
# build-dir/scale/instructions.json.
bench_scale() {
  local build="${1:?usage: scripts/bench.sh scale build-dir [earlier-revision]}"
  local revision="${2:-}" before="" n frames threads path name separator=""
  build="$(realpath -m "$build")"
  local driver="$build/bench/glintkit_scale" out="$build/scale"
  [ -x "$driver" ] || bench_build "$build" glintkit_scale
  mkdir -p "$out"
  if [ -n "$revision" ]; then
    local source_dir="$out/before-src"
    rm -rf "$source_dir"
    mkdir -p "$source_dir"
    git -C "$bench_root" archive "$revision" | tar -x -C "$source_dir"
    cmake -S "$source_dir" -B "$out/before-build" -DCMAKE_BUILD_TYPE=Release \
      -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF -DGLINTKIT_BUILD_DEMO_TESTS=OFF \
      >/dev/null
    cmake --build "$out/before-build" -j "$bench_jobs" --target glintkit >/dev/null
    before="$out/glintkit_scale_before"
    "${CXX:-c++}" -std=c++17 -O2 -DGLINTKIT_SCALE_BEFORE_THREADS -I"$source_dir/library/include" \
      "$bench_root/bench/scale_driver.cpp" -o "$before" -L"$out/before-build/library" \
      -lglintkit -Wl,-rpath,"$out/before-build/library" -pthread
  fi

  {
    # The machine's load around the runs, which the threaded frames' times depend on.
    printf '{"mode": "load", "when": "before", "load_average": %s}\n' "$(cut -d' ' -f1 /proc/loadavg)"
    for n in 100000 1000000; do
      frames=100
      [ "$n" -ge 1000000 ] && frames=30
      if [ -n "$before" ]; then
        "$before" frame "$n" "$frames" 1 before
      fi
      "$driver" frame "$n" "$frames" 1 computed
      "$driver" frame "$n" "$frames" 1 reference
      for threads in 2 4 8; do
        "$driver" frame "$n" "$frames" "$threads" computed
      done
      "$driver" copy "$n" "$frames" 1
      "$driver" copy "$n" "$frames" 8
    done
    if [ -n "$before" ]; then
      "$before" build 1000000 5 before
    fi
    "$driver" build 1000000 5 computed
    "$driver" build 1000000 5 reference
    printf '{"mode": "load", "when": "after", "load_average": %s}\n' "$(cut -d' ' -f1 /proc/loadavg)"
  } >"$out/scale.jsonl"

  # Instructions of three single-threaded frames (after the warm-up) per count and library.
  local names=()
  for n in 100000 1000000; do
    for path in computed reference; do
      bench_callgrind_start "$out/$path-$n.out" "$out/$path-$n.log" \
        "$driver" frame "$n" 3 1 "$path"
      names+=("$path/$n")
    done
    if [ -n "$before" ]; then
      bench_callgrind_start "$out/before-$n.out" "$out/before-$n.log" \
        "$before" frame "$n" 3 1 before
      names+=("before/$n")
    fi
  done
  wait
  {
    echo "{\"frames\": 3, \"instructions\": {"
    for name in "${names[@]}"; do
      n="$(bench_callgrind_count "$out/${name/\//-}.log")"
      printf '%s"%s": %s' "$separator" "$name" "$n"
      separator=", "
    done
    echo "}}"
  } >"$out/instructions.json"
  echo "$out/scale.jsonl $out/instructions.json"
}

# quads [--update-docs] [build-dir]: the fixed-function batched call, the core-profile renderer
# and the quads alone, timed in one run with the cases interleaved (nine repetitions at every
# particle count), and their instructions per particle counted with callgrind, split by object.
bench_quads() {
  local update_docs=false build
  if [ "${1:-}" = "--update-docs" ]; then
    update_docs=true
    shift
  fi
  build="$(realpath -m "${1:-$bench_root/build-bench}")"
  bench_build "$build" glintkit_bench glintkit_frames
  echo "timing the drawing paths (a few minutes)" >&2
  "$build/bench/glintkit_bench" \
    --benchmark_filter='^(GenerateBatchedParticle|GenerateGl3Particle|GenerateParticleQuads|GenerateParticleQuadsNoRoom)/' \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_out="$build/bench-quads.json" --benchmark_out_format=json >/dev/null
  "${report[@]}" objects "$build" --timings "$build/bench-quads.json" \
    --markdown "$build/bench-quads.md"
  if $update_docs; then
    cp "$build/bench-quads.md" "$bench_root/docs/bench-quads.md"
    echo "Results: $build/bench-quads.md, docs/bench-quads.md" >&2
  else
    echo "Results: $build/bench-quads.md" >&2
  fi
}

# render [build-dir] [frames]: the Google Benchmark program (times per frame), then the
# instructions of a fixed number of frames of both loops, after a warm-up.
bench_render() {
  local build frames="${2:-20}" warmup=300 limit=1.05 status=0 effect loop ratio
  build="$(realpath -m "${1:-$bench_root/build-bench}")"
  bench_build "$build" glintkit_render_bench glintkit_render_frames
  local driver="$build/tools/glintkit-render/bench/glintkit_render_frames"
  local out="$build/callgrind-render"
  mkdir -p "$out"

  echo "== Google Benchmark (time per frame; compare the two loops of one run only)"
  "$build/tools/glintkit-render/bench/glintkit_render_bench" --benchmark_min_time=0.5 \
    --benchmark_out="$build/render-bench.json" --benchmark_out_format=json

  echo "== callgrind: instructions of $frames frames after $warmup warm-up frames"
  # The software renderer rasterises in worker threads by default, whose waiting makes the
  # counts differ from run to run; with no worker threads they repeat exactly.
  export LP_NUM_THREADS=0
  local effects=(demo dust)
  for effect in "${effects[@]}"; do
    for loop in tool bare; do
      bench_callgrind_start "$out/$effect-$loop.out" "$out/$effect-$loop.log" \
        "$driver" "$loop" "$build/effects/$effect.json" "$warmup" "$frames"
    done
  done
  wait
  for effect in "${effects[@]}"; do
    local tool bare
    tool="$(bench_callgrind_count "$out/$effect-tool.log")"
    bare="$(bench_callgrind_count "$out/$effect-bare.log")"
    ratio="$(awk -v t="$tool" -v b="$bare" 'BEGIN { printf "%.4f", t / b }')"
    printf '%-6s tool loop %14s  bare frames %14s  ratio %s\n' "$effect" "$tool" "$bare" "$ratio"
    if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
      echo "the tool's loop costs more than $limit times the bare frames for $effect" >&2
      status=1
    fi
  done
  return "$status"
}

# studio [build-dir] [frames]: Google Benchmark medians (real time, repetitions interleaved)
# with llvmpipe's own threads and with all rasterising on the calling thread, and callgrind's
# instruction counts of a few frames of each, at 10,000 batched particles.
bench_studio() {
  local build frames="${2:-5}" kind collected
  build="$(realpath -m "${1:-$bench_root/build-bench}")"
  bench_build "$build" glintkit_studio_bench
  local bench="$build/bench/glintkit_studio_bench"
  run_studio_bench() {
    "$bench" --benchmark_repetitions=9 --benchmark_min_time=1 \
      --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
      --benchmark_out="$1" --benchmark_out_format=json
  }
  echo "== llvmpipe with its own threads"
  run_studio_bench "$build/studio-bench.json"
  echo "== all rasterising on the calling thread (LP_NUM_THREADS=0)"
  LP_NUM_THREADS=0 run_studio_bench "$build/studio-bench-one-thread.json"

  echo "== instructions of $frames frames (callgrind, LP_NUM_THREADS=0)"
  export LP_NUM_THREADS=0
  for kind in bare studio; do
    bench_callgrind_start "$build/studio-$kind.callgrind" "$build/studio-$kind.callgrind.log" \
      "$bench" --count "$kind" "$frames"
  done
  wait
  for kind in bare studio; do
    collected="$(bench_callgrind_count "$build/studio-$kind.callgrind.log")"
    echo "$kind: $collected instructions, $((collected / frames)) a frame"
  done
}

# sdl-frame-rate [classic-build-dir] [compat-build-dir]: the demonstration's buffer swaps under
# Xvfb with classic SDL 1.2 and with SDL 1.2 over SDL 2, the latter drawing into the window
# directly (the program's default) and through its scaled off-screen buffer
# (SDL12COMPAT_OPENGL_SCALING=1). The runs are interleaved, so the machine's load falls on all
# three alike. The builds come from scripts/test.sh and scripts/sdl-compat-test.sh (defaults
# build/ and build-sdl-compat/); GLINTKIT_ROUNDS sets the number of rounds (default 3).
bench_sdl_frame_rate() {
  local classic compat rounds="${GLINTKIT_ROUNDS:-3}" dir name round
  classic="$(realpath -m "${1:-$bench_root/build}")"
  compat="$(realpath -m "${2:-$bench_root/build-sdl-compat}")"
  # shellcheck source=scripts/with-xvfb.sh
  . "$bench_root/scripts/with-xvfb.sh"
  for dir in "$classic" "$compat"; do
    [ -x "$dir/demo/test" ] || bench_fail "no demo in $dir (build it first)"
  done
  sdl_of() {
    readlink -f "$(ldd "$1/demo/test" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')"
  }
  [[ "$(sdl_of "$compat")" == */sdl12-compat/* ]] ||
    bench_fail "$compat/demo/test does not use SDL 1.2 over SDL 2"
  [[ "$(sdl_of "$classic")" != */sdl12-compat/* ]] ||
    bench_fail "$classic/demo/test does not use classic SDL 1.2"

  local counter_dir="$compat/swap-counter"
  local counter="$counter_dir/swap_counter.so"
  mkdir -p "$counter_dir"
  c++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -shared -fPIC \
    "$bench_root/bench/swap_counter.cpp" -o "$counter" -ldl

  # Runs one demo for 9 seconds and appends the frame rates of its two-second spans, the first
  # (start-up) left out, to the file of its configuration.
  measure() {
    local name="$1" build="$2"
    shift 2
    (
      cd "$build/demo"
      # timeout ends the program, so its status says nothing.
      with_xvfb env "$@" SDL_AUDIODRIVER=dummy LD_PRELOAD="$counter" timeout 9 ./test 2>&1 \
        >/dev/null || true
    ) | awk '/^swaps per second: / { if (++n > 1) print $4 }' >>"$counter_dir/$name.rates"
  }

  local configs=(classic compat-direct compat-scaled)
  for name in "${configs[@]}"; do
    rm -f "$counter_dir/$name.rates"
  done
  for round in $(seq 1 "$rounds"); do
    echo "round $round of $rounds"
    measure classic "$classic" -u SDL12COMPAT_OPENGL_SCALING
    measure compat-direct "$compat" -u SDL12COMPAT_OPENGL_SCALING
    measure compat-scaled "$compat" SDL12COMPAT_OPENGL_SCALING=1
  done

  local base rate spans
  base="$(bench_median "$counter_dir/classic.rates")"
  [ "$base" != 0 ] || bench_fail "no frame rate measured for classic SDL 1.2"
  echo "frames per second (median of the two-second spans), and against classic SDL 1.2:"
  for name in "${configs[@]}"; do
    rate="$(bench_median "$counter_dir/$name.rates")"
    spans="$(wc -l <"$counter_dir/$name.rates")"
    awk -v n="$name" -v r="$rate" -v b="$base" -v s="$spans" \
      'BEGIN { printf "  %-14s %6.0f  %.2f  (%d spans)\n", n, r, r / b, s }'
  done
}

# playground [web-build-dir] [screenshot.png]: builds the page and prints its figures from
# headless Chromium: page weight gzipped, time to the first drawn frame, frame time at 1,000
# and 10,000 particles; with a second argument also writes the README's screenshot there.
bench_playground() {
  local web shot site
  web="$(realpath -m "${1:-$bench_root/build-web}")"
  shot="${2:+$(realpath -m "$2")}"
  site="$("$bench_root/scripts/build-playground.sh" "$web")"
  cd "$bench_root/tests/playground"
  npm ci --ignore-scripts --no-audit --no-fund >/dev/null
  mkdir -p "$web/test-cache"
  export GLINTKIT_PLAYGROUND_SITE="$site" XDG_CACHE_HOME="$web/test-cache"
  node measure.mjs
  if [ -n "$shot" ]; then
    node screenshot.mjs "$shot"
    echo "screenshot: $shot"
  fi
}

# instances [build-dir] [frames]: the instructions of the same frames of one explosion and of
# 200 at once, after a warm-up, per drawn particle: all of them, and glintkit's own (all but
# the GL draw of the gathered corners, which is the software rasteriser's work).
bench_instances() {
  local build frames="${2:-60}" limit=1.2 count drawn total draw own per ownPer one="" oneAll=""
  build="$(realpath -m "${1:-$bench_root/build-bench}")"
  bench_build "$build" glintkit_instances
  local out="$build/callgrind-instances"
  mkdir -p "$out"
  # No rasterising worker threads, whose waiting makes the counts differ from run to run.
  export LP_NUM_THREADS=0
  for count in 1 200; do
    bench_callgrind_start "$out/$count.out" "$out/$count.log" \
      "$build/bench/glintkit_instances" "$count" "$frames"
  done
  wait
  for count in 1 200; do
    total="$(bench_callgrind_count "$out/$count.log")"
    drawn="$(sed -n 's/.* \([0-9]*\) particles drawn$/\1/p' "$out/$count.log")"
    [ -n "$drawn" ] || bench_fail "no particle count in $out/$count.log"
    draw="$(callgrind_annotate --inclusive=yes "$out/$count.out" |
      sed -n 's/^ *\([0-9,]*\) .*drawLayerVertices.*/\1/p' | head -n 1 | tr -d ,)"
    [ -n "$draw" ] || bench_fail "no count of the draw in $out/$count.out"
    own=$((total - draw))
    per="$(awk -v i="$total" -v d="$drawn" 'BEGIN { printf "%.1f", i / d }')"
    ownPer="$(awk -v i="$own" -v d="$drawn" 'BEGIN { printf "%.1f", i / d }')"
    printf '%4s instances: %9s particles drawn; per particle %8s instructions in all, %7s in glintkit\n' \
      "$count" "$drawn" "$per" "$ownPer"
    if [ -z "$one" ]; then
      one="$ownPer"
      oneAll="$per"
    fi
  done
  local ratio
  ratio="$(awk -v p="$ownPer" -v o="$one" 'BEGIN { printf "%.3f", p / o }')"
  echo "per drawn particle, 200 instances against one: glintkit $ratio," \
    "all with the rasteriser $(awk -v p="$per" -v o="$oneAll" 'BEGIN { printf "%.3f", p / o }')"
  if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
    bench_fail "200 instances cost glintkit more than $limit times one instance per drawn particle"
  fi
}

# quick [build-dir]: builds every benchmark, runs each case once and makes the reports, as CI
# does on every change; only the renderer's instruction ratio is checked.
bench_quick() {
  local build
  build="$(realpath -m "${1:-$bench_root/build-bench}")"
  bench_build "$build" glintkit_bench glintkit_frames glintkit_effects_bench \
    glintkit_studio_bench
  "$build/bench/glintkit_bench" --benchmark_min_time=0.001 \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json
  "${report[@]}" core "$build/bench.json" --markdown "$build/bench.md" --plot "$build/bench.png"
  "$build/bench/glintkit_frames" batched 1000 1
  "$build/bench/glintkit_effects_bench" --benchmark_min_time=0.001
  "$build/bench/glintkit_studio_bench" --benchmark_min_time=0.001
  echo "== glintkit-render's frame loop against bare frames (callgrind instruction counts)"
  bench_render "$build" 5
}

shift || true
case "$bench_command" in
  core | callgrind | scale | quads | render | studio | playground | instances | quick)
    "bench_$bench_command" "$@"
    ;;
  sdl-frame-rate)
    bench_sdl_frame_rate "$@"
    ;;
  -h | --help)
    usage
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac
