#!/usr/bin/env bash
# Lays out every C++ file git tracks as .clang-format says; run before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
