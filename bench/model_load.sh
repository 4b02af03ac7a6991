#!/usr/bin/env bash
# Load time of a large recommendation model: our streaming loader against
# JSON.parse in node and json.load in python3 on the same file, each with its
# peak resident memory; then one item recommendation on the loaded model.
#   bench/model_load.sh [build dir, default build-bench]
# MODEL_MB (default 100) sets the model's size, RUNS (default 3) the runs of
# each reader (the best time is kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
out=$root/bench/out/model
mb=${MODEL_MB:-100}
runs=${RUNS:-3}
model=$out/model-${mb}mb.json

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target model_load_bench

mkdir -p "$out"
if [ ! -f "$model" ] || [ "$root/tools/gen_model.py" -nt "$model" ]; then
  /usr/bin/python3 "$root/tools/gen_model.py" --size-mb "$mb" --seed 1 --out "$model"
fi

# Each reader prints "<seconds> <peak rss bytes>"; keeps the best of $runs.
best() {
  local line best_line=""
  for _ in $(seq "$runs"); do
    line=$("$@")
    if [ -z "$best_line" ] || awk -v a="${line%% *}" -v b="${best_line%% *}" 'BEGIN{exit !(a < b)}'; then
      best_line=$line
    fi
  done
  echo "$best_line"
}

ours() {
  "$build/bench/model_load_bench" "$model" --load-only |
    awk '/^load_seconds/{s=$2} /^peak_rss_bytes/{r=$2} END{print s, r}'
}
node_parse() {
  node --max-old-space-size=16384 -e '
    const fs = require("fs");
    const t0 = process.hrtime.bigint();
    const m = JSON.parse(fs.readFileSync(process.argv[1]));
    const t1 = process.hrtime.bigint();
    if (typeof m !== "object") process.exit(1);
    console.log(Number(t1 - t0) / 1e9, process.resourceUsage().maxRSS * 1024);' "$model"
}
python_load() {
  /usr/bin/python3 -c '
import json, resource, sys, time
t0 = time.perf_counter()
with open(sys.argv[1], "rb") as f:
    m = json.load(f)
t1 = time.perf_counter()
print(t1 - t0, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024)' "$model"
}

ours_result=$(best ours)
node_result="- -"
if command -v node >/dev/null; then node_result=$(best node_parse); fi
python_result=$(best python_load)

/usr/bin/python3 - "$model" "$ours_result" "$node_result" "$python_result" <<'PY'
import os, sys
size = os.path.getsize(sys.argv[1])
rows = [("korvane loader", sys.argv[2]), ("node JSON.parse", sys.argv[3]), ("python3 json.load", sys.argv[4])]
print(f"\nmodel file: {sys.argv[1]} ({size / 1e6:.1f} MB)")
print(f"{'reader':<20} {'best s':>8} {'peak RSS MB':>12} {'RSS / file':>11}")
times = {}
for name, result in rows:
    s, rss = result.split()
    if s == "-":
        print(f"{name:<20} {'(not run)':>8}")
        continue
    times[name] = float(s)
    print(f"{name:<20} {float(s):>8.3f} {int(rss) / 1e6:>12.1f} {int(rss) / size:>11.2f}")
ours = times["korvane loader"]
for name in ("node JSON.parse", "python3 json.load"):
    if name in times:
        print(f"our time / {name}: {ours / times[name]:.2f} ({times[name] / ours:.1f}x faster)")
PY

echo
echo "One item recommendation on the loaded model:"
"$build/bench/model_load_bench" "$model" --benchmark_min_time=0.5 | grep -v '^load_seconds\|^peak_rss\|^file_bytes'

# One adaptive recommendation (36 model runs): on the shipped model when there is
# one, else on the generated multi-layer test model.
adaptive_model=$root/ml/adaptive_model.onnx
if [ ! -f "$adaptive_model" ]; then
  /usr/bin/python3 "$root/tools/make_test_models.py" "$out/onnx" >/dev/null
  adaptive_model=$out/onnx/mlp.onnx
fi
cmake --build "$build" --target adaptive_bench >/dev/null
echo
echo "Adaptive recommendation ($adaptive_model):"
"$build/bench/adaptive_bench" --benchmark_min_time=0.2 "$adaptive_model"
