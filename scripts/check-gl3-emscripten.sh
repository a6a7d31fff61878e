#!/usr/bin/env bash
# Compiles the core-profile renderer's sources with Emscripten for WebGL 2 (no libepoxy, the
# GLES 3 header), warnings as errors, to check that they still build there.
# Usage: scripts/check-gl3-emscripten.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build-emscripten}/gl3-objects"
mkdir -p "$out"
for source in "$root"/library-gl3/src/*.cpp; do
  em++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -I"$root/library/include" \
    -I"$root/library-gl3/include" -c "$source" -o "$out/$(basename "$source" .cpp).o"
done
echo "library-gl3 compiles for WebGL 2: $out" >&2
