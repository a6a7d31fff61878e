#!/usr/bin/env bash
# Builds the web playground into a folder of static files and prints that folder's path.
# Usage: scripts/build-playground.sh [build-dir] [extra cmake arguments...]
# (default build-web/; the site is BUILD-DIR/playground/site).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-web}")"
shift || true

"$root/scripts/setup.sh" playground >&2

# Emscripten's optimiser needs the acorn module, which Debian puts outside node's own paths.
# (grep reads the whole list: stopping at the first match would leave dpkg writing into a
# closed pipe, which pipefail turns into a failure.)
acorn="$(dpkg -L node-acorn | grep '/acorn/package.json$')"
acorn="${acorn%%$'\n'*}"
NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH

# emcmake would name a JavaScript engine flag that this node no longer takes: name it plainly.
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DGLINTKIT_BUILD_PLAYGROUND=ON -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF \
  -DGLINTKIT_BUILD_TOOLS=OFF -DGLINTKIT_BUILD_EXAMPLES=OFF -DGLINTKIT_INSTALL=OFF \
  -Wno-dev "$@" >&2
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" >&2
echo "$build/playground/site"
