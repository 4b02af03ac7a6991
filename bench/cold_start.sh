#!/usr/bin/env bash
# Cold start: the time from process start to the first command that the page
# sends, for the program (its test build, which exits at that command) with the
# sample data and with a 100 MB model, against a bare WebKitGTK window that
# serves a static page from a custom scheme and answers one bridge call. The
# program also runs with a render node in its DRM folder (a fake one), where it
# asks the display's EGL what renders GL before it makes the view.
#
#   bench/cold_start.sh [build dir] [runs]     (default: build, 10 runs each)
# Needs a build with KORVANE_TESTS and KORVANE_BENCH (scripts/test makes one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-10}
program=$build/korvane_test_build
bare=$build/bench/cold_start_bare
for f in "$program" "$bare"; do
  [ -x "$f" ] || { echo "cold_start: $f missing; build with -DKORVANE_TESTS=ON -DKORVANE_BENCH=ON" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# One virtual X server for every run, started before any timing.
display=:$((100 + RANDOM % 800))
# -noreset: no reset between runs, which would refuse the next run meanwhile.
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display

# Project folders: the shipped sample data, and the same with a 100 MB model.
"$root/scripts/sample-data" >/dev/null
mkdir -p "$work/big/native" "$work/big/ml"
/usr/bin/python3 "$root/tools/gen_model.py" --size-mb 100 --seed 7 --out "$work/big/ml/recommendation_model_v3.json" >/dev/null
ln -s "$root/data" "$work/big/data"
ln -s "$root/ml/adaptive_model.onnx" "$work/big/ml/adaptive_model.onnx"

# Milliseconds from fork to exit of one run. Each kind of run keeps one home, as a
# user's does: the warm-up run creates its data and web-view folders.
run_once() {
  local home=$1
  shift
  local start end
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache KORVANE_TEST_EXIT_ON_FIRST_COMMAND=1 \
    "$@" >/dev/null 2>&1 || { echo "cold_start: $* failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2)}'; }

# The three kinds of run take turns, so a change in the machine's load falls
# on each alike.
bare_home=$(mktemp -d -p "$work")
sample_home=$(mktemp -d -p "$work")
big_home=$(mktemp -d -p "$work")
node_home=$(mktemp -d -p "$work")
mkdir "$work/dri" && touch "$work/dri/renderD128"
bare_run() { run_once "$bare_home" "$bare"; }
sample_run() { run_once "$sample_home" "$program"; }
big_run() { run_once "$big_home" env KORVANE_TEST_PROJECT_DIR="$work/big/native" "$program"; }
node_run() { run_once "$node_home" env KORVANE_TEST_DRI_FOLDER="$work/dri" "$program"; }
bare_run >/dev/null; sample_run >/dev/null; big_run >/dev/null; node_run >/dev/null # warm-up: folders and the file cache
bare_t=() sample_t=() big_t=() node_t=()
for _ in $(seq "$runs"); do
  bare_t+=("$(bare_run)")
  sample_t+=("$(sample_run)")
  big_t+=("$(big_run)")
  node_t+=("$(node_run)")
done
report() {
  local label=$1
  shift
  local m
  m=$(printf '%s\n' "$@" | median)
  echo "$label: median ${m} ms over $runs runs ($*)" >&2
  echo "$m"
}
bare_ms=$(report "bare window" "${bare_t[@]}")
sample_ms=$(report "korvane, sample data" "${sample_t[@]}")
big_ms=$(report "korvane, 100 MB model" "${big_t[@]}")
node_ms=$(report "korvane, sample data, a render node (EGL asked)" "${node_t[@]}")
awk -v b="$bare_ms" -v s="$sample_ms" -v g="$big_ms" -v n="$node_ms" 'BEGIN {
  printf "ratio to the bare window: sample data %.2f, 100 MB model %.2f, render node %.2f (target: at most 1.50)\n",
    s / b, g / b, n / b }'
