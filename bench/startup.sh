#!/usr/bin/env bash
# Start-up from process start to "ready to open the window" (start_core done)
# with the sample model and data, against the model load alone, each measured
# from process start (best of RUNS, default 5); and the model load's MB/s.
#   bench/startup.sh [build dir, default build-bench]
# MODEL (default ml/recommendation_model_v3.json, written by scripts/sample-data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${RUNS:-5}
"$root/scripts/sample-data" >/dev/null
model=${MODEL:-$root/ml/recommendation_model_v3.json}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target startup_probe_bench >/dev/null
probe=$build/bench/startup_probe_bench
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Best wall time from spawn to the probe's line, and the probe's own in-process figure.
measure() {
  /usr/bin/python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
runs, cmd = int(sys.argv[1]), sys.argv[2:]
best = None
for _ in range(runs):
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True)
    line = p.stdout.readline()
    wall = time.perf_counter() - t0
    p.wait()
    if p.returncode != 0 or not line:
        sys.exit("probe failed: " + " ".join(cmd))
    inner = float(line.split()[1])
    if best is None or wall < best[0]:
        best = (wall, inner)
print(f"{best[0]:.6f} {best[1]:.6f}")
PY
}

read -r start_wall _ < <(measure "$probe" start "$root/native" "$data")
read -r model_wall model_inner < <(measure "$probe" model "$model")
bytes=$(stat -c %s "$model")
awk -v s="$start_wall" -v m="$model_wall" -v mi="$model_inner" -v b="$bytes" 'BEGIN {
  printf "model file:            %.1f MB\n", b / 1e6
  printf "start-up (spawn->ready): %.3f s\n", s
  printf "model load (spawn->loaded): %.3f s (load itself %.3f s, %.0f MB/s)\n", m, mi, b / 1e6 / mi
  printf "ratio start-up / model load: %.2f\n", s / m
}'
