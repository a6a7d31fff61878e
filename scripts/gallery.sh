#!/usr/bin/env bash
# Renders every effect preset with glintkit-render into docs/gallery/: a contact sheet of four
# moments of the run (PNG) and an animation of the whole run (GIF), as the README shows them.
# Builds glintkit-render and the presets first (Release, in build-gallery/ by default).
# Usage: scripts/gallery.sh [build-dir]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build-gallery}"
out="docs/gallery"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_BUILD_TESTS=OFF \
  -DGLINTKIT_BUILD_DEMO=OFF >/dev/null
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" --target glintkit_render glintkit_presets >/dev/null

render="$build/tools/glintkit-render/glintkit-render"
presets="$build/effects"
export XDG_CACHE_HOME="$PWD/$build/gallery-cache"
mkdir -p "$out"

# preset, frames of the run, background. The sheet shows frames/4, frames/2, 3 frames/4 and
# the last one; the animation every fourth frame or so (at most 100 pictures), at the pace of
# 50 frames a second.
runs=(
  "demo 120 000000"
  "fire 240 000000"
  "smoke 400 000000"
  "snow 600 0a1428"
  "sparks 200 000000"
  "fountain 400 000000"
  "dust 800 000000"
  "explosion 120 000000"
  "rain 200 101820"
  "magic-ring 240 0a0614"
  "firework 400 000000"
  "meteors 300 000000"
  "downpour 300 0a1020"
)
for run in "${runs[@]}"; do
  read -r name frames background <<<"$run"
  echo "== $name: $frames frames"
  "$render" "$presets/$name.json" --frames "$frames" --background "$background" \
    --sheet "$out/$name.png" --every $((frames / 4)) --columns 2
  every=$((frames / 100 > 4 ? frames / 100 : 4))
  "$render" "$presets/$name.json" --frames "$frames" --background "$background" \
    --gif "$out/$name.gif" --every "$every"
done
ls -l "$out"
