#!/usr/bin/env bash
# Sets up what is needed, builds glintkit with warnings as errors and runs the whole test
# suite, the demonstration's window tests included (asked for explicitly, so a missing package
# stops the configure instead of skipping tests).
# Usage: scripts/test.sh [build-dir] [extra cmake arguments...]
# GLINTKIT_TEST_TARGETS (targets to build, instead of all) and GLINTKIT_TEST_LABEL (the CTest
# label of the tests to run, instead of all) narrow a run to one part of the suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

"$root/scripts/setup.sh" tests
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTKIT_WERROR=ON \
  -DGLINTKIT_BUILD_TESTS=ON -DGLINTKIT_BUILD_DEMO=ON -DGLINTKIT_BUILD_DEMO_TESTS=ON \
  -DGLINTKIT_BUILD_EFFECTS=ON -DGLINTKIT_BUILD_GL3=ON -DGLINTKIT_BUILD_EXAMPLES=ON \
  -DGLINTKIT_BUILD_TOOLS=ON -DGLINTKIT_BUILD_STUDIO=ON -DGLINTKIT_BUILD_STUDIO_TESTS=ON \
  "$@"
targets=()
for target in ${GLINTKIT_TEST_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" "${targets[@]}"
label=()
if [ -n "${GLINTKIT_TEST_LABEL:-}" ]; then
  label=(-L "$GLINTKIT_TEST_LABEL")
fi
ctest --test-dir "$build" --no-tests=error --output-on-failure -j "${GLINTKIT_JOBS:-$(nproc)}" \
  "${label[@]}"
