# shellcheck shell=bash
# Sourced by scripts/bench.sh: what its subcommands share. The build of the benchmarks, the
# instruction counts of callgrind, a median, and a failure that names the subcommand.
# Expects bench_root (the source tree) and bench_command (the subcommand) to be set.
# shellcheck disable=SC2154 # both are set by scripts/bench.sh before it sources this file

# Parallel build jobs and parallel callgrind runs.
bench_jobs="${GLINTKIT_JOBS:-$(nproc)}"

bench_fail() {
  echo "bench.sh $bench_command: $*" >&2
  exit 1
}

# bench_build BUILD TARGET...: the packages the benchmarks need, then a Release build with them
# (and the core-profile renderer), without the tests, the demo or the example, and TARGET... in
# it. Every subcommand configures BUILD the same way, so they can share one build folder.
bench_build() {
  local build="$1"
  shift
  "$bench_root/scripts/setup.sh" bench
  cmake -S "$bench_root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_BUILD_BENCH=ON \
    -DGLINTKIT_BUILD_GL3=ON -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF \
    -DGLINTKIT_BUILD_DEMO_TESTS=OFF -DGLINTKIT_BUILD_EXAMPLES=OFF -DGLINTKIT_WERROR=ON \
    >/dev/null
  cmake --build "$build" -j "$bench_jobs" --target "$@"
  # Mesa keeps a shader cache under the cache home; keep it inside the build tree.
  export XDG_CACHE_HOME="$build/bench-cache"
}

# bench_callgrind_start OUT LOG COMMAND...: counts the instructions COMMAND runs once it turns
# callgrind's instrumentation on, in the background, at most bench_jobs runs at a time; after
# `wait`, bench_callgrind_count LOG prints the count. Instruction counts do not drift with the
# machine's load as times do.
bench_callgrind_start() {
  local out="$1" log="$2"
  shift 2
  while [ "$(jobs -rp | wc -l)" -ge "$bench_jobs" ]; do
    wait -n || true
  done
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$@" >"$log" 2>&1 &
}

bench_callgrind_count() {
  local count
  count="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$1")"
  [ -n "$count" ] || bench_fail "callgrind did not finish; see $1"
  echo "$count"
}

# The median of the numbers in a file, one a line (0 for an empty file).
bench_median() {
  sort -n "$1" | awk '{ v[NR] = $1 }
    END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2];
          else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
