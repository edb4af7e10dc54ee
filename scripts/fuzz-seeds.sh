#!/usr/bin/env bash
# Writes every harness's seed corpus again with the project's own writers (the seed programs of the
# fuzz preset), into the fuzz/corpus folders of the tree. Run after a format changes; commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzzers
while read -r program corpus; do
  [ -n "$program" ] || continue
  rm -rf "$corpus"
  QT_QPA_PLATFORM=offscreen "$program" "$corpus"
  echo "fuzz-seeds: $corpus ($(du -sh "$corpus" | cut -f1))"
done < build/fuzz/fuzzseeds.txt
