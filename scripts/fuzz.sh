#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan), writes the seed
# corpora and runs each target for a bounded time. Any crash, sanitizer report, leak, timeout
# or oversized allocation fails the run.
# Usage: scripts/fuzz.sh [build-dir]; GLINTKIT_FUZZ_SECONDS sets the time per target (30).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${GLINTKIT_FUZZ_SECONDS:-30}"

"$root/scripts/setup.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLINTKIT_BUILD_FUZZ=ON -DGLINTKIT_BUILD_EFFECTS=ON -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF \
  -DGLINTKIT_WERROR=ON
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" --target tga_fuzzer emitter_fuzzer effect_fuzzer \
  import_fuzzer

seeds="$build/fuzz-seeds"
/usr/bin/python3 "$root/fuzz/make_corpus.py" "$seeds"

export XDG_CACHE_HOME="$build/cache"
total=0
run() {
  local target="$1" seed_dir="$2"
  shift 2
  local corpus="$build/fuzz-corpus/$target" log="$build/fuzz-$target.log"
  rm -rf "$corpus" && mkdir -p "$corpus" "$build/fuzz-artifacts"
  echo "== fuzzing $target for ${seconds}s ($(find "$seed_dir" -type f | wc -l) seeds)"
  # Inputs are small, so no single allocation may exceed 64 MB: a size taken from a header
  # without checking it against the input shows up as a failure here.
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -error_exitcode=77 \
      -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" "$@" \
      "$corpus" "$seed_dir" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzing $target FAILED (log: $log)" >&2
    exit 1
  fi
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log"; then
    grep -E -A20 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log" | head -n 60
    echo "fuzzing $target reported a sanitizer error (log: $log)" >&2
    exit 1
  fi
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  echo "$target: ${runs:-0} executions, $(find "$corpus" -type f | wc -l) new inputs kept beside the seeds"
  total=$((total + ${runs:-0}))
}

run tga_fuzzer "$seeds/tga"
run emitter_fuzzer "$seeds/emitter"
# The effect presets are the seeds of the effect loader; the dictionary holds the format's keys.
run effect_fuzzer "$root/effects" -dict="$root/fuzz/effect.dict"
# The import's seeds are files of our own in both formats; the dictionary holds their names.
run import_fuzzer "$root/fuzz/import-seeds" -dict="$root/fuzz/import.dict"
echo "fuzzing passed: $total executions in total"
