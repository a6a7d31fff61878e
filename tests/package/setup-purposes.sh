#!/usr/bin/env bash
# Checks scripts/setup.sh's sets without installing anything: the demo's set holds what the demo
# needs and none of the packages only tests, benchmarks, fuzzing or linting need; every purpose
# includes the build set; an unknown purpose is a usage error.
# Usage: setup-purposes.sh path/to/setup.sh
set -euo pipefail
setup="$1"
fail() {
  echo "$1" >&2
  exit 1
}

build="$("$setup" --print build)"
for purpose in $("$setup" --list | sed 's/:.*//'); do
  set_of_purpose="$("$setup" --print "$purpose")"
  while read -r p; do
    grep -qx "$p" <<<"$set_of_purpose" || fail "The $purpose set lacks the build package $p."
  done <<<"$build"
done

demo="$("$setup" --print demo)"
for p in libsdl1.2-dev xvfb; do
  grep -qx "$p" <<<"$demo" || fail "The demo set lacks $p."
done
for p in libgtest-dev libgmock-dev libbenchmark-dev python3-matplotlib valgrind clang \
  libclang-rt-dev clang-format shellcheck; do
  ! grep -qx "$p" <<<"$demo" || fail "The demo set pulls in $p."
done

status=0
"$setup" --print no-such-purpose >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "An unknown purpose gave status $status, not 2."
echo "setup.sh: every purpose has its own set."
