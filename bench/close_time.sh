#!/usr/bin/env bash
# Close time: from the window's close to the end of the process, for the test
# build closed with three connect_to_lcu in flight against a League client that
# never answers (its port accepts and stays silent, not even TLS), the page
# having kept its last pre-game recommendation half a second before. The probe
# closes the window right after writing its report; the time runs from the
# report to the process's end. Each run also notes whether the next one finds
# the recommendation the run before kept, and whether WebKit's processes ended
# before the program (the next run starts once they have). The runs share one
# home, as a user's do.
#
# LOAD=none (the default) leaves the machine as it is; LOAD=busy loads it
# meanwhile: a busy loop on every core and three disk writers that sync. COLD=1
# (root only) also drops the page cache at each close, as memory pressure does.
# Prints the median, 90th percentile and worst close over the runs, with the
# load average at the start and the end.
#
#   bench/close_time.sh [build dir] [runs]     (default: build, 50 runs)
# Needs a build with KORVANE_TESTS (scripts/test makes one), Xvfb and python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-50}
load=${LOAD:-none}
case $load in none | busy) ;; *) echo "close_time: LOAD is none or busy" >&2 && exit 1 ;; esac
program=$build/korvane_test_build
[ -x "$program" ] || { echo "close_time: $program missing; build with -DKORVANE_TESTS=ON" >&2; exit 1; }
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "close_time: needs $tool" >&2; exit 1; }
done
[ "${COLD:-0}" = 0 ] || [ -w /proc/sys/vm/drop_caches ] || { echo "close_time: COLD=1 needs root" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and prints it.
Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "close_time: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
"$root/scripts/sample-data" >/dev/null

if [ "$load" = busy ]; then
  for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    pids+=($!)
  done
  # Each writer ends its dd with itself.
  for i in 1 2 3; do
    sh -c 'trap "kill \$!; exit" TERM
      while :; do dd if=/dev/zero of="$1" bs=1M count=256 conv=fsync status=none & wait $!; done' sh "$work/fill.$i" &
    pids+=($!)
  done
  sleep 5
fi

# A session bus of its own: GLib would otherwise start one for the display.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
LOAD=$load "${bus[@]}" python3 - "$program" "$runs" "$work" "$root" <<'EOF'
import json, os, socket, statistics, subprocess, sys, threading, time
from pathlib import Path

sys.path.insert(0, sys.argv[4] + "/tools")
from proc_tree import children, running  # noqa: E402

program, runs, work = sys.argv[1], int(sys.argv[2]), Path(sys.argv[3])
home = work / "home"
silent = socket.socket()
silent.bind(("127.0.0.1", 0))
silent.listen(64)
port = silent.getsockname()[1]
(work / "lockfile").write_text(f"LeagueClient:1:{port}:secret:https")
key = "korvane:lastRecommendation"
env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CACHE_HOME=str(home / "cache"),
           XDG_CONFIG_HOME=str(home / "config"), KORVANE_TEST_LOCKFILE=str(work / "lockfile"),
           KORVANE_TEST_STATIC_DATA_BASE=f"https://127.0.0.1:{port}", KORVANE_TEST_PROBE=str(work / "probe.js"),
           KORVANE_TEST_PROBE_OUT=str(work / "probe.json"))


def probe(run):
    record = {"timestamp": int(time.time() * 1000), "championId": 103, "role": "middle", "enemies": [f"run {run}"],
              "recommendation": {"recommendations": [{"itemId": 3089}]}}
    return record, f"""
const call = (cmd) => window.webkit.messageHandlers.korvane.postMessage(JSON.stringify({{ cmd, args: {{}} }}));
const stored = localStorage.getItem({json.dumps(key)});
await call("get_data_status");
for (let i = 0; i < 3; i++) call("connect_to_lcu");
await new Promise((r) => setTimeout(r, 500));
localStorage.setItem({json.dumps(key)}, {json.dumps(json.dumps(record))});
return JSON.stringify({{ stored }});
"""


def webkit_children(pid):
    return [p for p, name in children(pid).items() if name.startswith("WebKit")]


times, kept, outlived, before = [], 0, 0, None
cold = os.environ.get("COLD", "0") != "0"
load_start = Path("/proc/loadavg").read_text().split()[:3]
for run in range(runs + 1):  # the first run makes the home and is not counted
    record, text = probe(run)
    (work / "probe.js").write_text(text)
    out = work / "probe.json"
    out.unlink(missing_ok=True)
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    helpers = set()
    deadline = time.monotonic() + 120
    while not out.exists() and proc.poll() is None and time.monotonic() < deadline:
        helpers.update(webkit_children(proc.pid))
        time.sleep(0.005)
    closed = time.monotonic()
    if cold:
        threading.Thread(target=lambda: Path("/proc/sys/vm/drop_caches").write_text("1"), daemon=True).start()
    try:
        proc.wait(timeout=120)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        sys.exit(f"close_time: run {run} did not end")
    took = time.monotonic() - closed
    if proc.returncode != 0 or not out.exists():
        sys.exit(f"close_time: run {run} ended with status {proc.returncode}")
    stored = json.loads(json.loads(out.read_text())["page"]["stored"] or "null")
    went_on = any(running(h) for h in helpers)
    # The next run starts once WebKit's processes have ended: they hold the page's storage until then.
    while any(running(h) for h in helpers):
        time.sleep(0.05)
    if run > 0:
        times.append(took)
        kept += stored == before
        outlived += went_on
        print(f"run {run}: {took:.3f} s", file=sys.stderr)
    before = record

times.sort()
load_end = Path("/proc/loadavg").read_text().split()[:3]
print(f"{runs} closes, LOAD={os.environ['LOAD']}, load average {' '.join(load_start)} at the start, "
      f"{' '.join(load_end)} at the end{', page cache dropped at each close' if cold else ''}")
p90 = statistics.quantiles(times, n=10, method="inclusive")[-1] if len(times) > 1 else times[0]
print(f"close to exit: median {statistics.median(times):.3f} s, p90 {p90:.3f} s, worst {times[-1]:.3f} s; "
      f"over 2 s: {sum(t > 2 for t in times)}")
print(f"recommendation found by the next run: {kept} of {runs}; WebKit's processes outlived the program: {outlived}")
EOF
