#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the repository's .clang-format says and
# that every tracked shell script passes shellcheck. Changes nothing; fails on any finding.
# Usage: scripts/lint.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh" lint
# The files to check are the tracked ones: outside a git work tree there is nothing to list,
# and an empty list must not pass as a clean check.
git rev-parse --is-inside-work-tree >/dev/null

mapfile -t cxx < <(git ls-files '*.cpp' '*.cc' '*.h' '*.hpp')
echo "== clang-format: ${#cxx[@]} C++ files"
clang-format --dry-run -Werror "${cxx[@]}"

# Shell scripts by name or by their first line, wherever they live.
scripts=()
while IFS= read -r file; do
  if [[ "$file" == *.sh ]] || head -n 1 "$file" 2>/dev/null | grep -qE '^#!.*\b(ba)?sh\b'; then
    scripts+=("$file")
  fi
done < <(git ls-files)
echo "== shellcheck: ${#scripts[@]} scripts"
shellcheck "${scripts[@]}"
echo "lint passed"
