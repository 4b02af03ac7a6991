#!/usr/bin/env bash
# How one get_recommendation call grows with the matches table: builds the
# benchmark (Release), writes synthetic match databases of 10,000, 30,000 and
# 100,000 rows with tools/gen_matches.py and prints the time per call.
#   bench/recommendation.sh [build dir, default build-bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
out=$root/bench/out/recommendation
sizes=(10000 30000 100000)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target recommendation_bench

mkdir -p "$out"
dbs=()
for n in "${sizes[@]}"; do
  db=$out/matches-$n.db
  if [ ! -f "$db" ] || [ "$root/tools/gen_matches.py" -nt "$db" ]; then
    /usr/bin/python3 "$root/tools/gen_matches.py" --matches "$n" --seed 1 --out "$db"
  fi
  dbs+=("$db")
done

"$build/bench/recommendation_bench" --benchmark_out="$out/result.json" --benchmark_out_format=json \
  --benchmark_min_time=1 "${dbs[@]}"

/usr/bin/python3 - "$out/result.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print()
print(f"{'benchmark':<20} {'matches rows':>12} {'ms per call':>12} {'x 10k rows':>11} {'us per 1k rows':>15}")
base = {}
for r in runs:
    name, rows = r["name"].split("/")[0], int(r["rows"])
    ms = r["real_time"] if r["time_unit"] == "ms" else r["real_time"] / 1e6
    base.setdefault(name, ms)
    print(f"{name:<20} {rows:>12} {ms:>12.2f} {ms / base[name]:>11.2f} {1000 * ms / (rows / 1000):>15.1f}")
PY
