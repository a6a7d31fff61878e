#!/usr/bin/env bash
# Embeds glintkit in another project with add_subdirectory and checks what that project's
# install holds: by default only its own program, none of glintkit's files, and no tests or
# demo built; with -DGLINTKIT_INSTALL=ON also glintkit's library, header and packages.
# Usage: embedding_install.sh source-dir work-dir generator
set -euo pipefail
source_dir="$1"
work="$2"
generator="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

rm -rf "$work"
build="$work/build"
cmake -S "$here/embedding" -B "$build" -G "$generator" -DGLINTKIT_SOURCE_DIR="$source_dir" \
  >"$work.configure.log" 2>&1 || { cat "$work.configure.log"; exit 1; }
cmake --build "$build" -j 4 >"$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }

for part in tests demo bench fuzz; do
  if [ -e "$build/glintkit/$part" ]; then
    echo "An embedded glintkit configured its $part." >&2
    exit 1
  fi
done

installed() {
  (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
}

cmake --install "$build" --prefix "$work/default" >/dev/null
listing="$(installed "$work/default")"
if [ "$listing" != "bin/embedding_app" ]; then
  printf 'By default the embedding project installed:\n%s\n' "$listing" >&2
  exit 1
fi

cmake -S "$here/embedding" -B "$build" -DGLINTKIT_INSTALL=ON >/dev/null
cmake --build "$build" -j 4 >"$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }
cmake --install "$build" --prefix "$work/with-glintkit" >/dev/null
listing="$(installed "$work/with-glintkit")"
for expected in bin/embedding_app include/glintkit/glintkit.h lib/libglintkit.so.1 \
  lib/pkgconfig/glintkit.pc lib/cmake/glintkit/glintkitConfig.cmake; do
  if ! grep -qx "$expected" <<<"$listing"; then
    printf 'With GLINTKIT_INSTALL=ON %s is missing from:\n%s\n' "$expected" "$listing" >&2
    exit 1
  fi
done
echo "The embedded glintkit installs nothing unless asked, and everything when asked."
