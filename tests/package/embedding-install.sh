#!/usr/bin/env bash
# Embeds glintkit in another project with add_subdirectory and checks what that project's
# install holds: by default only its own program (glintkit linked into it statically), none of
# glintkit's files, and no tests or demo built; with -DGLINTKIT_INSTALL=ON and
# -DBUILD_SHARED_LIBS=ON also glintkit's shared library, header and packages. Either way the
# installed program runs.
# Usage: embedding-install.sh source-dir work-dir generator
set -euo pipefail
source_dir="$1"
work="$2"
generator="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

rm -rf "$work"
build="$work/build"
cmake -S "$here/embedding" -B "$build" -G "$generator" -DGLINTKIT_SOURCE_DIR="$source_dir" \
  >"$work.configure.log" 2>&1 || { cat "$work.configure.log"; exit 1; }
cmake --build "$build" -j 3 >"$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }

for part in tests demo bench fuzz; do
  if [ -e "$build/glintkit/$part" ]; then
    echo "An embedded glintkit configured its $part." >&2
    exit 1
  fi
done

installed() {
  (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
}

# The installed program runs from where it lies, with no search path of ours.
run_installed() {
  local output
  output="$(env -u LD_LIBRARY_PATH "$1/bin/embedding_app")" || {
    echo "The installed embedding_app did not run: $output" >&2
    ldd "$1/bin/embedding_app" >&2 || true
    exit 1
  }
  if ! grep -qx "consumer done" <<<"$output"; then
    printf 'The installed embedding_app did not finish:\n%s\n' "$output" >&2
    exit 1
  fi
}

cmake --install "$build" --prefix "$work/default" >/dev/null
listing="$(installed "$work/default")"
if [ "$listing" != "bin/embedding_app" ]; then
  printf 'By default the embedding project installed:\n%s\n' "$listing" >&2
  exit 1
fi
# By default the embedded glintkit is a static archive inside the program.
run_installed "$work/default"

# A parent project that asks for shared libraries and for glintkit's install gets both.
cmake -S "$here/embedding" -B "$build" -DGLINTKIT_INSTALL=ON -DBUILD_SHARED_LIBS=ON >/dev/null
cmake --build "$build" -j 3 >"$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }
cmake --install "$build" --prefix "$work/with-glintkit" >/dev/null
listing="$(installed "$work/with-glintkit")"
for expected in bin/embedding_app include/glintkit/glintkit.h lib/libglintkit.so.1 \
  lib/pkgconfig/glintkit.pc lib/cmake/glintkit/glintkitConfig.cmake; do
  if ! grep -qx "$expected" <<<"$listing"; then
    printf 'With GLINTKIT_INSTALL=ON %s is missing from:\n%s\n' "$expected" "$listing" >&2
    exit 1
  fi
done
run_installed "$work/with-glintkit"
echo "The embedded glintkit installs nothing unless asked, and everything when asked; the" \
  "installed program runs either way."
