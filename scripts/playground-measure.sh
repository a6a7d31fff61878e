#!/usr/bin/env bash
# Builds the web playground and prints its figures from headless Chromium: page weight
# gzipped, time to the first drawn frame, frame time at 1,000 and 10,000 particles. With a
# second argument, also writes the README's screenshot of the page there.
# Usage: scripts/playground-measure.sh [web-build-dir] [screenshot.png]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="$(realpath -m "${1:-$root/build-web}")"
shot="${2:+$(realpath -m "$2")}"
site="$("$root/scripts/build-playground.sh" "$web")"
cd "$root/tests/playground"
npm ci --ignore-scripts --no-audit --no-fund >/dev/null
mkdir -p "$web/test-cache"
export GLINTKIT_PLAYGROUND_SITE="$site" XDG_CACHE_HOME="$web/test-cache"
node measure.mjs
if [ -n "$shot" ]; then
  node screenshot.mjs "$shot"
  echo "screenshot: $shot"
fi
