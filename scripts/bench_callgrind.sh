#!/usr/bin/env bash
# Counts the instructions of a few frames of each benchmark variant with callgrind, which do not
# drift with the machine's load, and writes them as JSON for bench_report.py.
# Usage: scripts/bench_callgrind.sh build-dir [particles] [frames]
set -euo pipefail
build="$1"
count="${2:-10000}"
frames="${3:-3}"
out="$build/callgrind"
mkdir -p "$out"
export XDG_CACHE_HOME="$build/bench-cache"

variants=(generate floor batched update)
for v in "${variants[@]}"; do
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$v.out" \
    "$build/bench/glintkit_frames" "$v" "$count" "$frames" >"$out/$v.log" 2>&1 &
done
wait

{
  echo "{\"particles\": $count, \"frames\": $frames, \"instructions\": {"
  separator=""
  for v in "${variants[@]}"; do
    collected="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$v.log")"
    if [ -z "$collected" ]; then
      echo "callgrind did not finish for $v; see $out/$v.log" >&2
      exit 1
    fi
    printf '%s"%s": %s' "$separator" "$v" "$collected"
    separator=", "
  done
  echo "}}"
} >"$out/instructions.json"
echo "$out/instructions.json"
