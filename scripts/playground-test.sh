#!/usr/bin/env bash
# Builds the web playground and the native glintkit-render, installs the tests' pinned npm
# packages and runs the playground's tests in headless Chromium.
# Usage: scripts/playground-test.sh [web-build-dir] [native-build-dir]
# (defaults build-web/ and build-playground-native/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="$(realpath -m "${1:-$root/build-web}")"
native="$(realpath -m "${2:-$root/build-playground-native}")"

site="$("$root/scripts/build-playground.sh" "$web" -DGLINTKIT_WERROR=ON)"

# glintkit-render draws the native pictures the page is compared with.
"$root/scripts/setup.sh" tools
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTKIT_WERROR=ON \
  -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF -DGLINTKIT_BUILD_EXAMPLES=OFF \
  -DGLINTKIT_BUILD_TOOLS=ON >/dev/null
cmake --build "$native" -j "${GLINTKIT_JOBS:-$(nproc)}" --target glintkit_render >/dev/null

cd "$root/tests/playground"
# Only the package itself: puppeteer-core downloads no browser, and runs no install scripts.
npm ci --ignore-scripts --no-audit --no-fund
mkdir -p "$web/test-cache" "$web/chromium-profile"
GLINTKIT_PLAYGROUND_SITE="$site" \
  GLINTKIT_RENDER="$native/tools/glintkit-render/glintkit-render" \
  GLINTKIT_CHROMIUM_PROFILE="$web/chromium-profile" \
  XDG_CACHE_HOME="$web/test-cache" \
  node --test playground.test.mjs
