#!/usr/bin/env bash
# Checks that every committed C and C++ source is formatted as .clang-format
# says. With --fix, formats them in place instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $formatter ]]; then
  echo "check-format: clang-format is not installed" >&2
  exit 1
fi
# The Unicode tables are generated: their layout is the generator's.
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' ':!internal/cli/unicode_tables.cpp')
if [[ ${1-} == --fix ]]; then
  "$formatter" -i "${files[@]}"
else
  "$formatter" --dry-run --Werror "${files[@]}"
fi
