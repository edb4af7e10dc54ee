#!/usr/bin/env bash
# Builds the bench preset, runs every benchmark pair of every bench binary (pair/<name>/ours against
# pair/<name>/floor, repetitions of the two interleaved at random in one process) and prints one line
# per pair: the medians of ours and of the floor with their spread over the repetitions, their ratio,
# the goal that bench/goals.tsv gives for the pair, and whether the median meets it.
#
#   bench/run.sh [REGEX]      only the pairs whose name matches REGEX (extended, unanchored)
#
# Environment: BENCH_REPETITIONS (default 7, at least 5), BENCH_MIN_TIME (seconds per repetition,
# default 0.5), BENCH_SKIP_BUILD=1 to run what is built.
set -euo pipefail
cd "$(dirname "$0")/.."

only="${1:-}"
reps="${BENCH_REPETITIONS:-7}"
[ "$reps" -ge 5 ] || reps=5
min_time="${BENCH_MIN_TIME:-0.5}"
goals="bench/goals.tsv"
bin_dir="build/bench/bench"

if [ "${BENCH_SKIP_BUILD:-0}" != 1 ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$(nproc)" >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for bin in "$bin_dir"/*_bench; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  pairs="$("$bin" --benchmark_list_tests --benchmark_filter='^pair/' 2>/dev/null |
           sed -n 's#^pair/\([^/]*\)/\(ours\|floor\)\(/real_time\)\{0,1\}$#\1#p' | sort -u)"
  [ -n "$only" ] && pairs="$(grep -E -- "$only" <<<"$pairs" || true)"
  [ -n "$pairs" ] || continue
  filter="^pair/($(paste -sd'|' <<<"$pairs"))/(ours|floor)(/real_time)?\$"
  echo "running $name: $(wc -l <<<"$pairs") pair(s)" >&2
  if ! "$bin" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
       --benchmark_enable_random_interleaving=true --benchmark_min_time="$min_time" \
       --benchmark_out="$work/$name.json" --benchmark_out_format=json >"$work/$name.log" 2>&1; then
    echo "$name failed; the end of its output:" >&2
    tail -n 20 "$work/$name.log" >&2
  fi
done

python3 - "$work" "$goals" "$only" <<'PY'
import glob, json, re, statistics, sys

work, goals_file, only = sys.argv[1], sys.argv[2], sys.argv[3]
unit_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
times, failed = {}, set()
for path in sorted(glob.glob(work + "/*.json")):
    try:
        runs = json.load(open(path)).get("benchmarks", [])
    except ValueError:  # a binary that died while writing
        continue
    for run in runs:
        # UseRealTime() adds its own "/real_time" to a name.
        m = re.fullmatch(r"pair/([^/]+)/(ours|floor)(/real_time)?", run.get("name", ""))
        if not m or run.get("run_type") != "iteration":
            continue  # aggregates: _mean, _median, _stddev, _cv
        if run.get("error_occurred"):
            failed.add(m[1])
            continue
        ms = float(run["real_time"]) * unit_ms[run["time_unit"]]
        times.setdefault(m[1], {}).setdefault(m[2], []).append(ms)

goals = {}
for line in open(goals_file):
    if not line.strip() or line.startswith("#"):
        continue
    cols = line.rstrip("\n").split("\t")
    goals[cols[0]] = (cols[1], float(cols[2]))

def ms(v):
    return f"{v:.3g} ms" if v >= 0.1 else f"{v * 1000:.3g} us"

rows = []
names = sorted(set(times) | failed | {g for g in goals if not only or re.search(only, g)})
for name in names:
    sides = times.get(name, {})
    ours, floor = sides.get("ours"), sides.get("floor")
    goal = goals.get(name)
    goal_text = "-" if not goal else (f"<= {goal[1]:g}x" if goal[0] == "ratio" else f"< {goal[1]:g} ms")
    if name in failed or not ours or not floor:
        rows.append((name, "-", "-", "-", goal_text, "miss (did not run)" if goal else "did not run"))
        continue
    o, f = statistics.median(ours), statistics.median(floor)
    ratios = [a / b for a, b in zip(ours, floor)]
    verdict = "-"
    if goal:
        verdict = "pass" if (o / f <= goal[1] if goal[0] == "ratio" else o < goal[1]) else "miss"
    rows.append((name, f"{ms(o)} [{ms(min(ours))}..{ms(max(ours))}]",
                 f"{ms(f)} [{ms(min(floor))}..{ms(max(floor))}]",
                 f"{o / f:.2f}x [{min(ratios):.2f}..{max(ratios):.2f}]", goal_text, verdict))

header = ("pair", "ours: median [min..max]", "floor: median [min..max]", "ratio [spread]", "goal", "result")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
for r in [header] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
PY
