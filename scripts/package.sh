#!/usr/bin/env bash
# Builds glintkit's Debian packages and checks them with lintian.
# Usage: scripts/package.sh [build-dir] [extra cmake arguments...]
#
# Configures a Release build for /usr with Debian's build flags, builds it, runs
# `cpack -G DEB` and prints the packages, which land in <build-dir>/packages/. Fails when
# lintian reports an error; its warnings are printed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-package}"
shift || true

# dpkg-shlibdeps and dpkg-buildflags (dpkg-dev), file and readelf for cpack, lintian, and the
# build dependencies of every library and tool that goes into a package.
"$root/scripts/setup.sh" package

# Debian's hardening and optimisation flags, as a distribution build would use them, with
# every hardening feature on (bindnow too).
export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLINTKIT_BUILD_TESTS=OFF -DGLINTKIT_BUILD_DEMO=OFF -DGLINTKIT_BUILD_EXAMPLES=OFF \
  -DGLINTKIT_BUILD_EFFECTS=ON -DGLINTKIT_BUILD_GL3=ON -DGLINTKIT_BUILD_TOOLS=ON \
  -DGLINTKIT_WERROR=ON "$@"
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}"

rm -rf "$build/packages"
(cd "$build" && cpack -G DEB)

shopt -s nullglob
packages=("$build"/packages/*.deb)
if [ ${#packages[@]} -eq 0 ]; then
  echo "package.sh: cpack made no package" >&2
  exit 1
fi

echo "== lintian"
status=0
report="$(lintian --fail-on error "${packages[@]}" 2>&1)" || status=$?
# lintian warns when it runs as root; that line is not about the packages.
printf '%s\n' "$report" | grep -v '^running with root privileges is not recommended!$' || true
if [ "$status" -ne 0 ]; then
  echo "package.sh: lintian reports errors (status $status)" >&2
  exit 1
fi

echo "== packages"
for p in "${packages[@]}"; do
  echo "$p"
done
