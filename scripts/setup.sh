#!/usr/bin/env bash
# Installs the Debian packages that the named purposes need, when any of them is missing.
# Needs root (or sudo) only when something has to be installed. It refreshes the package lists
# and installs only what is missing (with what that depends on); it upgrades no package that is
# installed already (--no-upgrade), unless a missing package needs a newer version of it.
# Usage: scripts/setup.sh PURPOSE...     install for these purposes (each includes "build")
#        scripts/setup.sh --list         print every purpose and its packages
#        scripts/setup.sh --print PURPOSE...   print the packages, install nothing
set -euo pipefail

# One line per purpose: a new purpose is a new line, a new package a new word on its line.
declare -A purposes=(
  [build]="build-essential cmake pkg-config libgl-dev libopengl-dev"
  [demo]="libsdl1.2-dev libgl1-mesa-dri libglx-mesa0 xvfb xauth xfonts-base xdotool imagemagick"
  [tests]="libimgui-dev nlohmann-json3-dev libpng-dev libgif-dev libimagequant-dev libwebp-dev libepoxy-dev libsdl2-dev libgtest-dev libgmock-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0 libsdl1.2-dev libx11-dev xvfb xauth xfonts-base xdotool imagemagick libpugixml-dev zlib1g-dev libtiff-dev libsfml-dev libglfw3-dev"
  [bench]="libimgui-dev libsdl1.2-dev nlohmann-json3-dev libpng-dev libgif-dev libimagequant-dev libwebp-dev libepoxy-dev libbenchmark-dev libegl-dev libegl-mesa0 libgl1-mesa-dri python3 python3-matplotlib valgrind libpugixml-dev zlib1g-dev libtiff-dev"
  [fuzz]="nlohmann-json3-dev clang libclang-rt-dev python3 libpugixml-dev zlib1g-dev libpng-dev libtiff-dev"
  [lint]="clang-format shellcheck git"
  [tools]="nlohmann-json3-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev libgif-dev libimagequant-dev libwebp-dev libpugixml-dev zlib1g-dev libtiff-dev"
  [package]="libimgui-dev libsdl1.2-dev dpkg-dev file binutils lintian nlohmann-json3-dev libepoxy-dev libegl-dev libpng-dev libgif-dev libimagequant-dev libwebp-dev libpugixml-dev zlib1g-dev libtiff-dev"
  [sdl-compat]="libsdl2-2.0-0"
  [playground]="emscripten node-acorn nodejs npm chromium python3 gzip"
)

# Packages whose command counts when it is on the PATH, whatever brought it there: a node and
# npm installed another way are left alone.
declare -A command_of_package=(
  [nodejs]=node
  [npm]=npm
)

usage() {
  echo "usage: scripts/setup.sh PURPOSE... | --list | --print PURPOSE..." >&2
  echo "purposes: $(printf '%s\n' "${!purposes[@]}" | sort | tr '\n' ' ')" >&2
  exit 2
}

if [ $# -eq 0 ]; then
  usage
fi
if [ "$1" = "--list" ]; then
  for purpose in $(printf '%s\n' "${!purposes[@]}" | sort); do
    echo "$purpose: ${purposes[$purpose]}"
  done
  exit 0
fi
print_only=false
if [ "$1" = "--print" ]; then
  print_only=true
  shift
  [ $# -gt 0 ] || usage
fi

wanted=()
for purpose in build "$@"; do
  if [ -z "${purposes[$purpose]+set}" ]; then
    echo "scripts/setup.sh: unknown purpose \"$purpose\"" >&2
    usage
  fi
  read -r -a words <<<"${purposes[$purpose]}"
  wanted+=("${words[@]}")
done
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u)

if $print_only; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

missing=()
for p in "${wanted[@]}"; do
  if [ -n "${command_of_package[$p]:-}" ] && command -v "${command_of_package[$p]}" >/dev/null
  then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "scripts/setup.sh: installing needs root: run it as root, or with sudo" >&2
    exit 1
  fi
  sudo="sudo"
fi
apt=(apt-get -o DPkg::Lock::Timeout=900)
$sudo "${apt[@]}" update -qq
$sudo env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends \
  --no-upgrade "${missing[@]}"
