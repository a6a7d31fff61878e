#!/usr/bin/env bash
# Installs the Debian packages that building, serving and testing the web playground need, when
# any of them is missing: the WebAssembly toolchain and the JavaScript engine with the module
# its optimiser loads, the npm client for the tests' one package, the browser the tests drive
# and Python for the file server. Needs root (or sudo) only when something has to be installed.
set -euo pipefail

# Each command with the package that brings it; a command already on the PATH (node and npm
# may come from elsewhere) is not installed again.
commands=(emcc:emscripten node:nodejs npm:npm chromium:chromium python3:python3 gzip:gzip)

missing=()
for pair in "${commands[@]}"; do
  if ! command -v "${pair%%:*}" >/dev/null 2>&1; then
    missing+=("${pair#*:}")
  fi
done
if ! dpkg-query -W -f='${Status}' node-acorn 2>/dev/null | grep -q "install ok installed"; then
  missing+=(node-acorn)
fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
  --no-install-recommends "${missing[@]}"
