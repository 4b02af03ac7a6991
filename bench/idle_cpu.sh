#!/usr/bin/env bash
# CPU that the program takes while it waits beside the game: its test build in
# the real window on a virtual X server, against korvane-fake-peers, with the
# window active or another window focused (korvane-focus-window), with the web
# view's hardware-acceleration policy "never" (the program's own choice where GL
# renders in software, as under Xvfb) or WebKit's default, which composites with
# GL (the user's switch WEBKIT_FORCE_COMPOSITING_MODE=1, which the program leaves
# alone). Sums utime + stime of the program and all of its descendants (the
# WebKit processes) over MEASURE_S seconds (default 60). The states, each making
# the requests the page makes at every poll (the probe counts the commands it sends):
#   champselect  champion select, picks open (Pre-Game tab)
#   complete     champion select with every pick locked: a recommendation at every poll
#   result       Pre-Game in manual mode with the result of a complete champion select on show
#   waiting      Live tab, no game
#   game         Live tab in a 5 v 5 game: four recommendation requests at every poll
# The peer documents (bench/idle_cpu_documents.py) have the real ones' shape and size.
#
#   bench/idle_cpu.sh [build dir] [case ...]
# A case is <state>:<focus>:<policy>, focus active|inactive, policy
# never|default; without cases it runs the inactive window in each state with
# "never" and the active window in each state with both policies.
# Needs a build with KORVANE_TESTS (scripts/test makes one), Xvfb and python3
# (scripts/setup installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(champselect:inactive:never complete:inactive:never result:inactive:never
  waiting:inactive:never game:inactive:never
  champselect:active:never complete:active:never result:active:never waiting:active:never game:active:never
  champselect:active:default complete:active:default result:active:default waiting:active:default
  game:active:default)
measure_s=${MEASURE_S:-60}
settle_s=20 # page load, the first League-client check, the first polls and answers, their first paint
program=$build/korvane_test_build
peers_bin=$build/native/korvane-fake-peers
focus_bin=$build/native/korvane-focus-window
for f in "$program" "$peers_bin" "$focus_bin"; do
  [ -x "$f" ] || { echo "idle_cpu: $f missing; build with -DKORVANE_TESTS=ON" >&2; exit 1; }
done
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
pids+=("$xvfb_pid")
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display

"$root/scripts/sample-data" >/dev/null

"$peers_bin" >"$work/peers.json" 2>"$work/peers.err" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/peers.json" ] && break; sleep 0.1; done
peer() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$work/peers.json" "$1"; }
control=$(peer control)
post() {
  python3 -c 'import sys, urllib.request as u; u.urlopen(u.Request(sys.argv[1], sys.argv[2].encode(), {"Content-Type": "application/json"}))' \
    "$control$1" "$2"
}
script() { post /script "{\"peer\":\"$1\",\"method\":\"GET\",\"path\":\"$2\",\"replies\":[$3]}"; }

python3 "$root/bench/idle_cpu_documents.py" "$root/ui/browser-tests/fixtures/e2e/allgamedata.json" "$work"

# The League client runs throughout; champion select, the game's port and the
# game follow the state. (A scripted hang would hold a thread of the peers for
# good, and enough of them starve the later cases.)
script_state() {
  post /lockfile '{"present": true}'
  script static /api/versions.json '{"json": ["14.24.1"]}'
  script static /cdn/14.24.1/data/en_US/champion.json "{\"json\": $(cat "$work/champion.json")}"
  script lcu /lol-summoner/v1/current-summoner '{"json": {"displayName": "Tester", "summonerId": 1003}}'
  local none='{"status": 404, "json": {"errorCode": "RPC_ERROR", "httpStatus": 404, "message": "No active delegate"}}'
  local picking="{\"json\": $(cat "$work/picking.json")}" complete="{\"json\": $(cat "$work/complete.json")}"
  case $1 in
    # No game yet: the game's port is closed (below).
    champselect) script lcu /lol-champ-select/v1/session "$picking" ;;
    complete | result) script lcu /lol-champ-select/v1/session "$complete" ;;
    waiting)
      script lcu /lol-champ-select/v1/session "$none"
      script live /liveclientdata/gamestats '{"status": 404, "json": {}}'
      script live /liveclientdata/allgamedata '{"status": 404, "json": {}}' ;;
    game)
      script lcu /lol-champ-select/v1/session "$none"
      script live /liveclientdata/gamestats '{"json": {"gameTime": 845.2}}'
      script live /liveclientdata/allgamedata "{\"json\": $(cat "$work/game.json")}" ;;
  esac
}

# utime + stime, in clock ticks, of a process and each of its descendants: one
# "pid name ticks" line each, the name the program, web, network or other.
tree_ticks() {
  { cat /proc/[0-9]*/stat 2>/dev/null || true; } | awk -v root="$1" '{
    pid = $1; rest = $0; sub(/^[0-9]+ \(.*\) /, "", rest); split(rest, f, " ")
    parent[pid] = f[2]; ticks[pid] = f[12] + f[13]
    name[pid] = pid == root ? "program" : /\(WebKitWebProces\)/ ? "web" : /\(WebKitNetworkPr\)/ ? "network" : "other"
  } END {
    inside[root] = 1
    for (grew = 1; grew;) { grew = 0; for (p in parent) if (!(p in inside) && (parent[p] in inside)) { inside[p] = 1; grew = 1 } }
    for (p in inside) print p, name[p], ticks[p]
  }' | sort
}
hz=$(getconf CLK_TCK)

# The page: opens the Live tab when the state asks for it, then every 5 s notes
# the window's focus, what the animations do, the commands sent and the
# spinners mounted since the last note, until the run is over.
probe_for() {
  local selector=$2 hold=$3
  cat <<EOF
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (f) => { for (let i = 0; i < 300 && !f(); i++) await wait(100); return Boolean(f()); };
const started = performance.now();
let commands = {}, spinners = 0;
const handler = window.webkit.messageHandlers.korvane, post = handler.postMessage.bind(handler);
handler.postMessage = (message) => {
  const cmd = JSON.parse(message).cmd;
  commands[cmd] = (commands[cmd] || 0) + 1;
  return post(message);
};
new MutationObserver((records) => {
  for (const r of records) for (const n of r.addedNodes)
    if (n.nodeType === 1 && (n.matches(".loading-spinner-container") || n.querySelector(".loading-spinner-container"))) spinners++;
}).observe(document.body, { childList: true, subtree: true });
if ("$1" === "waiting" || "$1" === "game") {
  await until(() => document.querySelector(".tab-btn"));
  const live = [...document.querySelectorAll(".tab-btn")].find((b) => b.textContent.startsWith("Live Game"));
  if (!live.classList.contains("active")) live.click();
}
await until(() => document.querySelector("$selector"));
if ("$1" === "result") {
  // The player leaves League-client mode: the result stays on show, champion select is no longer polled.
  [...document.querySelectorAll(".mode-toggle button")].find((b) => b.textContent === "Manual Mode").click();
  await until(() => document.querySelector(".generate-btn") && document.querySelector("$selector"));
}
const samples = [];
while (performance.now() - started < $hold * 1000) {
  const states = document.getAnimations().map((a) => a.playState);
  samples.push({ t: Math.round((performance.now() - started) / 1000), focused: document.hasFocus(),
                 shown: Boolean(document.querySelector("$selector")), commands, spinners,
                 running: states.filter((s) => s === "running").length, paused: states.filter((s) => s === "paused").length });
  commands = {};
  spinners = 0;
  await wait(5000);
}
return JSON.stringify({ samples });
EOF
}

declare -A selector=([champselect]=".champion-slot.picking" [complete]=".kv-banner" [result]=".kv-banner"
  [waiting]=".spinner-ring" [game]=".live-indicator")
declare -A label=([champselect]="champion select, picking" [complete]="champion select, complete"
  [result]="Pre-Game with a result" [waiting]="Live tab, waiting" [game]="Live tab, in a game")

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); ${measure_s} s per case"
for c in "${cases[@]}"; do
  IFS=: read -r state focus policy <<<"$c"
  [ -n "${selector[$state]:-}" ] && [[ $focus =~ ^(active|inactive)$ ]] && [[ $policy =~ ^(default|never)$ ]] ||
    { echo "idle_cpu: unknown case $c" >&2; exit 1; }
  script_state "$state"
  live_port=$(peer live_port)
  # Before the game the game's port is closed: a port that was free a moment ago.
  [[ $state =~ ^(champselect|complete|result)$ ]] &&
    live_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  home=$(mktemp -d -p "$work")
  probe_for "$state" "${selector[$state]}" $((settle_s + 5 + measure_s + 5)) >"$home/probe.js"
  # The policy the probe reports is checked below.
  env_extra=(-u WEBKIT_DISABLE_COMPOSITING_MODE -u WEBKIT_FORCE_COMPOSITING_MODE)
  [ "$policy" = default ] && env_extra+=(WEBKIT_FORCE_COMPOSITING_MODE=1)
  env "${env_extra[@]}" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
    KORVANE_TEST_STATIC_DATA_BASE="$(peer static_data_base)" KORVANE_TEST_PUBLIC_ROOT_PEM="$(peer ca)" \
    KORVANE_TEST_LOCKFILE="$(peer lockfile)" KORVANE_TEST_LCU_ROOT_PEM="$(peer ca)" \
    KORVANE_TEST_LIVE_ROOT_PEM="$(peer ca)" KORVANE_TEST_LIVE_PORT="$live_port" \
    KORVANE_TEST_PROBE="$home/probe.js" KORVANE_TEST_PROBE_OUT="$home/probe.json" \
    "$program" >/dev/null 2>"$home/stderr" &
  app_pid=$!
  pids+=("$app_pid")
  started=$(date +%s)
  sleep "$settle_s"
  focus_pid=
  if [ "$focus" = inactive ]; then
    coproc FOCUS { exec "$focus_bin"; }
    focus_pid=$FOCUS_PID
    pids+=("$focus_pid")
    read -r -t 10 -u "${FOCUS[0]}" _ || { echo "idle_cpu: the focus window did not get the focus" >&2; exit 1; }
  fi
  sleep 5
  from_s=$(($(date +%s) - started))
  t0=$(date +%s%N)
  tree_ticks "$app_pid" >"$home/ticks0"
  tree_ticks "$xvfb_pid" >"$home/xvfb0"
  sleep "$measure_s"
  t1=$(date +%s%N)
  tree_ticks "$app_pid" >"$home/ticks1"
  tree_ticks "$xvfb_pid" >"$home/xvfb1"
  to_s=$(($(date +%s) - started))
  for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  if [ -n "$focus_pid" ]; then kill "$focus_pid"; wait "$focus_pid" 2>/dev/null || true; fi
  [ -s "$home/probe.json" ] || { echo "idle_cpu: $c: no probe report" >&2; tail -20 "$home/stderr" >&2; exit 1; }
  seen_policy=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["hardware_acceleration"])' "$home/probe.json")
  if { [ "$policy" = never ] && [ "$seen_policy" != never ]; } || { [ "$policy" = default ] && [ "$seen_policy" = never ]; }; then
    echo "idle_cpu: $c: the view's policy was \"$seen_policy\" (GL renders on a GPU here?)" >&2
    exit 1
  fi
  # What the page saw during the measurement (its clock starts a moment after the process).
  seen=$(python3 - "$home/probe.json" "$from_s" "$to_s" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
page, start, end = report["page"], int(sys.argv[2]), int(sys.argv[3])
s = [x for x in page["samples"] if start - 3 <= x["t"] <= end - 3]
print(f"policy {report['hardware_acceleration']}, window focused: {'/'.join(sorted({str(x['focused']).lower() for x in s}))}, shown: {str(all(x['shown'] for x in s)).lower()}, "
      f"animations running {min(x['running'] for x in s)}-{max(x['running'] for x in s)}, "
      f"paused {min(x['paused'] for x in s)}-{max(x['paused'] for x in s)}")
sent = {}
for x in s[1:]:  # each note counts what happened since the one before
    for k, v in x["commands"].items():
        sent[k] = sent.get(k, 0) + v
print(f"  {sum(x['spinners'] for x in s[1:])} spinners mounted; sent in {s[-1]['t'] - s[0]['t']} s: "
      + ", ".join(f"{k} {v}" for k, v in sorted(sent.items())))
EOF
)
  # A process that started during the measurement counts from zero, one that ended counts nothing.
  join -a 2 -o 2.2,1.3,2.3 -e 0 "$home/ticks0" "$home/ticks1" >"$home/ticks"
  join -a 2 -o 2.2,1.3,2.3 -e 0 "$home/xvfb0" "$home/xvfb1" | sed 's/^program /xvfb /' >>"$home/ticks"
  awk -v hz="$hz" -v ns=$((t1 - t0)) -v what="${label[$state]}, $focus, $policy policy:" -v seen="$seen" '
    { used[$1] += $3 - $2; if ($1 != "xvfb") total += $3 - $2 }
    END { pc = 100 / hz / (ns / 1e9)
      printf "%-50s %6.2f%% of one core (program %.2f%%, web %.2f%%, network %.2f%%, other %.2f%%; Xvfb %.2f%%)\n",
        what, total * pc, used["program"] * pc, used["web"] * pc, used["network"] * pc, used["other"] * pc, used["xvfb"] * pc
      printf "  %s\n", seen }' "$home/ticks"
done
