#!/usr/bin/env bash
# Sets up what is needed, builds glintkit with warnings as errors and runs the whole test
# suite, the demonstration's window tests included (asked for explicitly, so a missing package
# stops the configure instead of skipping tests).
# Usage: scripts/test.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

"$root/scripts/setup.sh" tests
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTKIT_WERROR=ON \
  -DGLINTKIT_BUILD_TESTS=ON -DGLINTKIT_BUILD_DEMO=ON -DGLINTKIT_BUILD_DEMO_TESTS=ON \
  -DGLINTKIT_BUILD_EFFECTS=ON -DGLINTKIT_BUILD_GL3=ON -DGLINTKIT_BUILD_EXAMPLES=ON \
  -DGLINTKIT_BUILD_TOOLS=ON "$@"
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j "${GLINTKIT_JOBS:-$(nproc)}"
