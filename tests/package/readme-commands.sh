#!/usr/bin/env bash
# Runs the README's install and consumer commands exactly as printed there, as a user would:
# from a directory holding the clone (here a link named glintkit), with HOME pointing into the
# work directory so that the install prefix "$HOME/glintkit" lands there.
#
# The README marks each block it means to be run with a line "<!-- readme-test: NAME -->" just
# before the fenced block. NAME "install", "cmake-consumer" and "pkg-config-consumer" are shell
# commands; "output" is what each consumer command's program prints, line for line; any other
# NAME is a file written under that path before the commands run (the program among them).
# Usage: readme-commands.sh README.md source-dir work-dir
set -euo pipefail
readme="$1"
source_dir="$2"
work="$3"

rm -rf "$work"
mkdir -p "$work/home" "$work/blocks" "$work/my_effect"
ln -s "$source_dir" "$work/glintkit"

# Every marked block into blocks/, its name kept in a list.
awk -v out="$work/blocks" '
  /^<!-- readme-test: .* -->$/ {
    name = $3; pending = 1; next
  }
  pending && /^```/ {
    pending = 0; inside = 1; gsub("/", "%", name); file = out "/" name
    print name > (out "/index"); next
  }
  inside && /^```$/ { inside = 0; close(file); next }
  inside { print > file }
' "$readme"

for name in install my_effect%my_effect.cpp my_effect%CMakeLists.txt cmake-consumer \
  pkg-config-consumer output; do
  if ! grep -qx "$name" "$work/blocks/index"; then
    echo "README.md has no block marked readme-test: ${name//%//}" >&2
    exit 1
  fi
done

# Files first, then the commands in the order a reader follows them.
while read -r name; do
  case "$name" in
    install | cmake-consumer | pkg-config-consumer | output) ;;
    *) cp "$work/blocks/$name" "$work/${name//%//}" ;;
  esac
done <"$work/blocks/index"

for name in install cmake-consumer pkg-config-consumer; do
  echo "== README: $name"
  cat "$work/blocks/$name"
  if ! (cd "$work" && env -u PKG_CONFIG_PATH -u CMAKE_PREFIX_PATH -u LD_LIBRARY_PATH \
    HOME="$work/home" bash -euo pipefail "$work/blocks/$name") >"$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    echo "The README's $name commands failed." >&2
    exit 1
  fi
  case "$name" in
    *-consumer)
      # The program itself ran and printed what the README says, as the log's last lines.
      if ! tail -n "$(wc -l <"$work/blocks/output")" "$work/$name.log" |
        cmp -s - "$work/blocks/output"; then
        cat "$work/$name.log"
        echo "The README's $name program did not print what the README shows." >&2
        exit 1
      fi
      ;;
  esac
done
echo "The README's commands passed as printed."
