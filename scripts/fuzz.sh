#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset, clang) and runs each over its seed corpus and then
# for FUZZ_SECONDS more (25 by default). A crash, a leak, undefined behaviour, a timeout or running out
# of memory fails the run; the input is left in build/fuzz/findings/<harness>/.
# Usage: scripts/fuzz.sh [harness name regex]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-25}
filter=${1:-.}
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzzers

findings=build/fuzz/findings
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
while read -r name binary corpus max_len dict; do
  [ -n "$name" ] || continue
  [[ "$name" =~ $filter ]] || continue
  [ -d "$corpus" ] || { echo "fuzz: $name has no seed corpus at $corpus" >&2; failed+=("$name"); continue; }
  mkdir -p "$findings/$name" "$work/$name"
  options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$findings/$name/")
  [ -n "${dict:-}" ] && options+=(-dict="$dict")
  echo "fuzz: $name over $(ls "$corpus" | wc -l) seeds, then ${seconds}s"
  # New inputs go to the scratch folder: the committed corpus stays as its writers made it.
  if ! "$binary" "${options[@]}" "$work/$name" "$corpus" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log" >&2
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units' "$work/$name.log" | sed "s/^/  /" || true
  fi
done < build/fuzz/fuzzers.txt

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
