#!/usr/bin/env bash
# Builds glintkit as static archives (-DBUILD_SHARED_LIBS=OFF), runs the whole test suite on
# that build, installs it into a staging prefix and builds the CMake consumer against it: the
# consumer must link glintkit in (no libglintkit.so needed at run time) and run.
# Usage: scripts/static-test.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-static}"
shift || true

fail() {
  echo "static-test.sh: $*" >&2
  exit 1
}

"$root/scripts/test.sh" "$build" -DBUILD_SHARED_LIBS=OFF "$@"
build="$(cd "$build" && pwd)"

echo "== installing the static build"
work="$build/static-consumer"
rm -rf "$work"
stage="$work/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
archives="$(find "$stage" -name 'libglintkit*.a' | sort)"
shared="$(find "$stage" -name 'libglintkit*.so*' | sort)"
[ -n "$archives" ] || fail "no static archive installed in $stage"
[ -z "$shared" ] || fail "a static build installed shared libraries: $shared"
echo "$archives"

echo "== CMake consumer linked statically"
# Sanitized archives need a sanitized program.
consumer_options=""
if grep -q '^GLINTKIT_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
  consumer_options="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
fi
cmake -S "$root/tests/package/consumer" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_PREFIX_PATH=$stage" "-DGLINTKIT_EXPECTED_PREFIX=$stage" \
  "-DCONSUMER_OPTIONS=$consumer_options" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$work/build"
consumer="$work/build/consumer"
if readelf -d "$consumer" | grep -q 'NEEDED.*libglintkit'; then
  fail "the consumer needs a shared glintkit: $(readelf -d "$consumer" | grep NEEDED)"
fi
output="$("$consumer")" || fail "the consumer failed: $output"
grep -qxF "consumer done" <<<"$output" || fail "the consumer did not finish: $output"
echo "static-test.sh: the static build passes its suite and links into the CMake consumer"
