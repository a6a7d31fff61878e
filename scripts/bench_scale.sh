#!/usr/bin/env bash
# Frames and builds at 100,000 and 1,000,000 particles, in one run: the demonstration's emitter
# with every particle in play, its frame as quads on one thread (computed and reference reseed)
# and on 2, 4 and 8 threads, the memory floor of that frame (a copy of the bytes it reads and
# writes) on 1 and 8 threads, the build of 1,000,000 particles, and callgrind's instruction
# counts of the single-threaded frames. With a revision, the same driver is also built against
# the library of that revision (frames on one thread, builds as it makes them) and measured in
# the same run. Writes build-dir/scale/scale.jsonl and build-dir/scale/instructions.json.
# Usage: scripts/bench_scale.sh build-dir [earlier-revision]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
revision="${2:-}"
driver="$build/bench/glintkit_scale"
out="$build/scale"
mkdir -p "$out"

before=""
if [ -n "$revision" ]; then
  source_dir="$out/before-src"
  rm -rf "$source_dir"
  mkdir -p "$source_dir"
  git -C "$root" archive "$revision" | tar -x -C "$source_dir"
  cmake -S "$source_dir" -B "$out/before-build" -DCMAKE_BUILD_TYPE=Release \
    -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF -DGLINTKIT_BUILD_DEMO_TESTS=OFF >/dev/null
  cmake --build "$out/before-build" -j "${GLINTKIT_JOBS:-$(nproc)}" --target glintkit >/dev/null
  before="$out/glintkit_scale_before"
  "${CXX:-c++}" -std=c++17 -O2 -DGLINTKIT_SCALE_BEFORE_THREADS -I"$source_dir/library/include" \
    "$root/bench/scale_driver.cpp" -o "$before" -L"$out/before-build/library" -lglintkit \
    -Wl,-rpath,"$out/before-build/library" -pthread
fi

{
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
} >"$out/scale.jsonl"

# Instructions of three single-threaded frames (after the warm-up) per count and library.
count_frames() {
  local name="$1"
  shift
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$name.out" "$@" \
    >"$out/$name.log" 2>&1
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$name.log"
}
{
  echo "{\"frames\": 3, \"instructions\": {"
  separator=""
  for n in 100000 1000000; do
    for path in computed reference; do
      printf '%s"%s/%s": %s' "$separator" "$path" "$n" \
        "$(count_frames "$path-$n" "$driver" frame "$n" 3 1 "$path")"
      separator=", "
    done
    if [ -n "$before" ]; then
      printf '%s"before/%s": %s' "$separator" "$n" \
        "$(count_frames "before-$n" "$before" frame "$n" 3 1 before)"
    fi
  done
  echo "}}"
} >"$out/instructions.json"
echo "$out/scale.jsonl $out/instructions.json"
