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

# The further libraries, where they are built: installed as archives, their private
# dependencies become the consumer's, which the CMake package must find.
components=()
for targets in "$stage"/lib*/cmake/glintkit/glintkit-*Targets.cmake; do
  [ -e "$targets" ] || continue
  component="${targets##*/glintkit-}"
  component="${component%Targets.cmake}"
  case "$component" in
    *-*) ;; # a per-configuration file such as glintkit-effectsTargets-relwithdebinfo
    *) components+=("$component") ;;
  esac
done
if [ ${#components[@]} -gt 0 ]; then
  echo "== CMake components linked statically: ${components[*]}"
  mkdir -p "$work/components"
  cat >"$work/components/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(glintkit_static_components LANGUAGES CXX)
find_package(glintkit CONFIG REQUIRED COMPONENTS ${components[*]})
add_executable(components main.cpp)
foreach(component ${components[*]})
  target_link_libraries(components PRIVATE glintkit::\${component})
endforeach()
target_compile_options(components PRIVATE ${consumer_options})
target_link_options(components PRIVATE ${consumer_options})
EOF
  echo 'int main() { return 0; }' >"$work/components/main.cpp"
  cmake -S "$work/components" -B "$work/components/build" "-DCMAKE_PREFIX_PATH=$stage" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF \
    >"$work/components/configure.log" 2>&1 ||
    fail "find_package(glintkit COMPONENTS ${components[*]}) failed on the static install:
$(cat "$work/components/configure.log")"
  cmake --build "$work/components/build" >/dev/null ||
    fail "a program linking glintkit::${components[*]} statically did not build"
fi
echo "static-test.sh: the static build passes its suite and links into the CMake consumer"
