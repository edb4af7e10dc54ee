#!/usr/bin/env bash
# Fails, naming each file, when clang-format would lay out a tracked C++ file differently from how it
# stands. scripts/format.sh lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
# A .clang-format this clang-format cannot read would flag every file; say so instead.
clang-format --style=file --dump-config >/dev/null

flagged=$(git ls-files -z '*.cpp' '*.h' \
  | xargs -0 -r -n 16 -P 4 sh -c 'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh \
  | sort)

if [ -n "$flagged" ]; then
  echo "check-format: clang-format would change these files (scripts/format.sh lays them out):" >&2
  echo "$flagged" | sed 's/^/  /' >&2
  exit 1
fi
