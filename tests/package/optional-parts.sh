#!/usr/bin/env bash
# Configures glintkit as on a machine with only a compiler, CMake and libgl-dev, by making
# find_package fail for every optional part's packages and hiding libEGL and libOpenGL (which the
# tests' probe for EGL must not make the library require): each part left to AUTO is
# skipped with exactly one status line naming what it lacks (the demo's window tests, which
# need both the tests and the demo, with none), and the library still builds.
# Then each part asked for explicitly must stop the configure, naming its missing package.
# Usage: optional-parts.sh source-dir work-dir generator
set -euo pipefail
source_dir="$1"
work="$2"
generator="$3"

rm -rf "$work"
mkdir -p "$work"
without=(
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
  # libegl-dev and libopengl-dev: a library path set empty is not searched for, so the library
  # falls back to libGL (libgl-dev) alone.
  -DOPENGL_egl_LIBRARY=
  -DOPENGL_opengl_LIBRARY=
)
fail() {
  echo "$1" >&2
  [ -z "${2:-}" ] || cat "$2" >&2
  exit 1
}

log="$work/library-only.log"
cmake -S "$source_dir" -B "$work/library-only" -G "$generator" "${without[@]}" \
  -DGLINTKIT_BUILD_BENCH=AUTO >"$log" 2>&1 || fail "The library-only configure failed:" "$log"

expected=(
  "-- glintkit: skipping the test suite (GLINTKIT_BUILD_TESTS): missing Debian package(s) libgtest-dev, libegl-dev"
  "-- glintkit: skipping the demonstration program (GLINTKIT_BUILD_DEMO): missing Debian package(s) libsdl1.2-dev"
  "-- glintkit: skipping the effects library (effect files and a player) (GLINTKIT_BUILD_EFFECTS): missing Debian package(s) nlohmann-json3-dev"
  "-- glintkit: skipping the core-profile renderer library (GLINTKIT_BUILD_GL3): missing Debian package(s) pkg-config, libepoxy-dev"
  "-- glintkit: skipping the SDL 2 example (GLINTKIT_BUILD_EXAMPLES): missing Debian package(s) libsdl2-dev"
  "-- glintkit: skipping the benchmarks (GLINTKIT_BUILD_BENCH): missing Debian package(s) libbenchmark-dev, libegl-dev"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" "$log" || fail "Missing status line: $line" "$log"
done
skipped="$(grep -c "^-- glintkit: skipping" "$log" || true)"
[ "$skipped" -eq "${#expected[@]}" ] || fail "Expected ${#expected[@]} skip lines, got $skipped:" "$log"

cmake --build "$work/library-only" -j 3 >"$work/library-only-build.log" 2>&1 ||
  fail "The library alone did not build:" "$work/library-only-build.log"
for part in tests demo bench tests/demo; do
  [ ! -e "$work/library-only/$part" ] || fail "The skipped $part were configured all the same."
done
find "$work/library-only/library" -name 'libglintkit.so.1' | grep -q . ||
  fail "No libglintkit.so.1 in the library-only build."

# option=ON and the Debian package its failure must name.
asked=(
  "GLINTKIT_BUILD_TESTS libgtest-dev"
  "GLINTKIT_BUILD_DEMO libsdl1.2-dev"
  "GLINTKIT_BUILD_DEMO_TESTS libx11-dev"
  "GLINTKIT_BUILD_BENCH libbenchmark-dev"
  "GLINTKIT_BUILD_EFFECTS nlohmann-json3-dev"
  "GLINTKIT_BUILD_GL3 libepoxy-dev"
  "GLINTKIT_BUILD_EXAMPLES libsdl2-dev"
)
for row in "${asked[@]}"; do
  read -r option package <<<"$row"
  log="$work/$option.log"
  if cmake -S "$source_dir" -B "$work/$option" -G "$generator" "${without[@]}" \
    "-D$option=ON" >"$log" 2>&1; then
    fail "$option=ON configured without its packages:" "$log"
  fi
  # CMake wraps long messages at spaces: compare the text with the line breaks taken out.
  text="$(tr -s ' \n' ' ' <"$log")"
  grep -qF "CMake Error" <<<"$text" || fail "$option=ON failed without an error:" "$log"
  grep -qF "$option=ON, but" <<<"$text" || fail "$option=ON failed without saying why:" "$log"
  grep -qF "$package" <<<"$text" || fail "$option=ON did not name $package:" "$log"
done
echo "Optional parts: skipped with one line each when left to AUTO, refused when asked for."
