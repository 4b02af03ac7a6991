#!/usr/bin/env bash
# Peak resident memory and time of the strict JSON reader with the peers'
# record readers on the worst shapes of a peer body: each body is generated on
# the fly and piped into bench/json_read_bench (never written to disk), which
# reads it the way its caller does (parse_json, then the record reader).
#   bench/json_reader_memory.sh [build dir, default build-bench] [reader:file ...]
# MIB (default 16, the largest body the HTTP layer accepts) sets the body size.
# Each reader:file argument also times a real document (best of RUNS=20 reads).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
shift || true
mib=${MIB:-16}
runs=${RUNS:-20}

# A build folder that exists keeps its settings (it needs -DKORVANE_BENCH=ON).
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target json_read_bench >/dev/null
probe=$build/bench/json_read_bench

# gen <shape> <bytes>: a JSON text of about <bytes> bytes on standard output.
gen() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
shape, size = sys.argv[1], int(sys.argv[2])
out = sys.stdout.buffer

def listof(elem):
    n = (size - 2) // (len(elem) + 1)
    out.write(b"[" + b",".join([elem] * n) + b"]")

if shape == "numbers":           # [1,1,...]
    listof(b"1")
elif shape == "short-lists":     # [[1],[1],...]
    listof(b"[1]")
elif shape == "empty-objects":   # [{},{},...]
    listof(b"{}")
elif shape == "deep":            # 127 nested lists, again and again (the reader stops at 128)
    listof(b"[" * 127 + b"]" * 127)
elif shape == "map-of-empty":    # {"0":{},"1":{},...}: a map of records that all default
    parts, total, i = [], 2, 0
    while True:
        e = b'"%d":{}' % i
        if total + len(e) + 1 > size:
            break
        parts.append(e)
        total += len(e) + 1
        i += 1
    out.write(b"{" + b",".join(parts) + b"}")
PY
}

readers="tree versions ddragon_items ddragon_champions meraki_items current_summoner champ_select match_history all_game_data"
printf '%-14s %-18s %12s %9s  %s\n' "shape" "reader" "peak RSS MB" "seconds" "outcome"
for shape in numbers short-lists empty-objects deep map-of-empty; do
  for reader in $readers; do
    out=$(gen "$shape" $((mib << 20)) | "$probe" "$reader" /dev/stdin)
    rss=$(awk '/^peak_rss_bytes/{print $2}' <<<"$out")
    secs=$(awk '/^best_seconds/{print $2}' <<<"$out")
    outcome=$(sed -n 's/^outcome //p' <<<"$out" | cut -c1-60)
    printf '%-14s %-18s %12.1f %9.3f  %s\n' "$shape" "$reader" "$(echo "$rss / 1000000" | bc -l)" "$secs" "$outcome"
  done
done

for arg in "$@"; do
  reader=${arg%%:*}
  file=${arg#*:}
  out=$("$probe" "$reader" "$file" "$runs")
  printf '%-40s %-18s %10s bytes %9s s %8.1f MB  %s\n' "$(basename "$file")" "$reader" \
    "$(awk '/^bytes/{print $2}' <<<"$out")" "$(awk '/^best_seconds/{print $2}' <<<"$out")" \
    "$(echo "$(awk '/^peak_rss_bytes/{print $2}' <<<"$out") / 1000000" | bc -l)" "$(sed -n 's/^outcome //p' <<<"$out")"
done
