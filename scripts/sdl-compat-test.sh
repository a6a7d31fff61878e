#!/usr/bin/env bash
# Builds glintkit against SDL 1.2 over SDL 2 (Debian's libsdl1.2-compat-dev) and runs the
# suites that use SDL with it, window tests included, without touching the SDL 1.2 installed on the
# machine: the compatibility packages conflict with the classic libsdl1.2-dev, so they are
# downloaded and unpacked into the build tree instead of installed. The SDL 2 runtime they load
# (libsdl2-2.0-0) is installed normally.
# Usage: scripts/sdl-compat-test.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-sdl-compat}"
shift || true

fail() {
  echo "sdl-compat-test.sh: $*" >&2
  exit 1
}

"$root/scripts/setup.sh" tests sdl-compat
# shellcheck source=scripts/with-xvfb.sh
. "$root/scripts/with-xvfb.sh"

# What the machine has of SDL 1.2 before, to check that it is the same after.
sdl_state() {
  dpkg-query -W -f='${Package} ${Version} ${db:Status-Abbrev}\n' 2>/dev/null |
    awk '$1 ~ /^libsdl1\.2/'
}
before="$(sdl_state)"

# The development files, the shim with the library's usual name, and the library itself.
compat_packages=(libsdl1.2-compat-dev libsdl1.2-compat-shim libsdl1.2-compat)
mkdir -p "$build"
build="$(cd "$build" && pwd)"
debs="$build/sdl12-compat/debs"
prefix_root="$build/sdl12-compat/root"
mkdir -p "$debs"
candidate() {
  apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ && $2 != "(none)" { print $2 }'
}
# A fresh machine may have no package lists yet.
if [ -z "$(candidate "${compat_packages[0]}")" ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
for package in "${compat_packages[@]}"; do
  version="$(candidate "$package")"
  [ -n "$version" ] || fail "Debian's package lists have no $package"
  if ! compgen -G "$debs/${package}_${version//:/%3a}_*.deb" >/dev/null; then
    echo "== downloading $package $version"
    # apt checks the file against the signed package lists. Where its download user cannot
    # write into the build tree, it says so and downloads as the caller.
    (cd "$debs" && apt-get download "$package=$version")
  fi
done
rm -rf "$prefix_root"
for deb in "$debs"/*.deb; do
  dpkg-deb -x "$deb" "$prefix_root"
done
compat_usr="$prefix_root/usr"

# The build must have found the unpacked SDL, not the installed one.
check_sdl_paths() {
  local variable value
  for variable in SDL_INCLUDE_DIR SDL_LIBRARY; do
    value="$(sed -n "s/^$variable:[A-Z]*=//p" "$build/CMakeCache.txt")"
    case "$value" in
      "$compat_usr"/*) echo "$variable: $value" ;;
      *) fail "$variable is $value, not inside $compat_usr" ;;
    esac
  done
}

echo "== configuring against $compat_usr"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTKIT_BUILD_DEMO=ON \
  "-DCMAKE_PREFIX_PATH=$compat_usr" "$@"
check_sdl_paths
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" --target glintkit_demo

echo "== checking that the demo runs on SDL 1.2 over SDL 2"
demo="$build/demo/test"
sdl="$(ldd "$demo" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')"
case "$(readlink -f "$sdl")" in
  "$compat_usr"/*) echo "libSDL-1.2.so.0: $(readlink -f "$sdl")" ;;
  *) fail "the demo loads libSDL-1.2.so.0 from '$sdl', not from $compat_usr" ;;
esac
# The compatibility library opens SDL 2 when SDL starts: watch the loader while the demo runs
# in a virtual display for a moment.
loaded="$(
  cd "$build/demo"
  # timeout ends it, so its status says nothing.
  with_xvfb env SDL_AUDIODRIVER=dummy LD_DEBUG=files timeout 5 "$demo" 2>&1 >/dev/null || true
)"
grep -q 'file=libSDL2-2.0.so.0' <<<"$loaded" || fail "the demo did not load SDL 2"
echo "libSDL2-2.0.so.0: loaded by the demo"

# The suites that link SDL 1.2 (labelled sdl): the demonstration's and the studio's, window
# tests included. The rest of the suite does not touch SDL and runs in the other builds. A new
# test program in tests/demo or tests/studio joins this list (ctest reports it as not built).
echo "== the suites that use SDL, window tests included (scripts/test.sh)"
GLINTKIT_TEST_TARGETS="demo_window_test studio_window_test studio_files_test studio_keys_test stops_editor_test" \
  GLINTKIT_TEST_LABEL=sdl "$root/scripts/test.sh" "$build" "-DCMAKE_PREFIX_PATH=$compat_usr" "$@"
check_sdl_paths

after="$(sdl_state)"
[ "$before" = "$after" ] || fail "the installed SDL 1.2 packages changed:
before:
$before
after:
$after"
echo "sdl-compat-test.sh: passed against $(basename "$(readlink -f "$sdl")"); installed SDL 1.2 unchanged"
