#!/usr/bin/env bash
# Measures the demonstration program's frame rate under Xvfb with classic SDL 1.2 and with SDL
# 1.2 over SDL 2, the latter drawing into the window directly (the program's default) and
# through its scaled off-screen buffer (SDL12COMPAT_OPENGL_SCALING=1). The runs are
# interleaved, so the machine's load falls on all three alike; compare the ratios.
# Usage: scripts/sdl-frame-rate.sh [classic-build-dir] [compat-build-dir]
#   (defaults build/ and build-sdl-compat/, made by scripts/test.sh and
#   scripts/sdl-compat-test.sh). GLINTKIT_ROUNDS sets the number of rounds (default 3).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
classic="${1:-$root/build}"
compat="${2:-$root/build-sdl-compat}"
rounds="${GLINTKIT_ROUNDS:-3}"

# shellcheck source=scripts/with-xvfb.sh
. "$root/scripts/with-xvfb.sh"

fail() {
  echo "sdl-frame-rate.sh: $*" >&2
  exit 1
}

for dir in "$classic" "$compat"; do
  [ -x "$dir/demo/test" ] || fail "no demo in $dir (build it first)"
done
compat_sdl="$(readlink -f "$(ldd "$compat/demo/test" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')")"
classic_sdl="$(readlink -f "$(ldd "$classic/demo/test" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')")"
[[ "$compat_sdl" == */sdl12-compat/* ]] || fail "$compat/demo/test does not use SDL 1.2 over SDL 2"
[[ "$classic_sdl" != */sdl12-compat/* ]] || fail "$classic/demo/test does not use classic SDL 1.2"

counter_dir="$compat/swap-counter"
mkdir -p "$counter_dir"
counter="$counter_dir/swap_counter.so"
c++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -shared -fPIC \
  "$root/bench/swap_counter.cpp" -o "$counter" -ldl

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

configs=(classic compat-direct compat-scaled)
for name in "${configs[@]}"; do
  rm -f "$counter_dir/$name.rates"
done
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds"
  measure classic "$classic" -u SDL12COMPAT_OPENGL_SCALING
  measure compat-direct "$compat" -u SDL12COMPAT_OPENGL_SCALING
  measure compat-scaled "$compat" SDL12COMPAT_OPENGL_SCALING=1
done

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
base="$(median "$counter_dir/classic.rates")"
[ "$base" != 0 ] || fail "no frame rate measured for classic SDL 1.2"
echo "frames per second (median of the two-second spans), and against classic SDL 1.2:"
for name in "${configs[@]}"; do
  rate="$(median "$counter_dir/$name.rates")"
  spans="$(wc -l <"$counter_dir/$name.rates")"
  awk -v n="$name" -v r="$rate" -v b="$base" -v s="$spans" \
    'BEGIN { printf "  %-14s %6.0f  %.2f  (%d spans)\n", n, r, r / b, s }'
done
