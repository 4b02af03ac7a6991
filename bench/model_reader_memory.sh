#!/usr/bin/env bash
# Peak resident memory of the model loader on pathological files: huge keys,
# numbers and strings, deep nesting. Each file is generated on the fly and
# piped into the loader (never written to disk); the loader's memory must stay
# bounded by its buffer, and an error text stays short.
#   bench/model_reader_memory.sh [build dir, default build-bench]
# GIB (default 2) sets the size of the huge keys and skipped strings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
gib=${GIB:-2}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target model_load_bench >/dev/null

# gen <case>: writes the case's model text to standard output.
gen() {
  /usr/bin/python3 - "$1" "$gib" <<'PY'
import sys
case, gib = sys.argv[1], float(sys.argv[2])
out = sys.stdout.buffer
chunk = 1 << 20

def run(byte, n):
    block = byte * chunk
    while n >= chunk:
        out.write(block)
        n -= chunk
    out.write(byte * n)

big = int(gib * (1 << 30))
stats = b'{"wins":1,"games":2}'
if case == "record-key":      # an undeclared root key
    out.write(b'{"'); run(b"k", big); out.write(b'":1}')
elif case == "map-key-text":  # an item key that does not convert, dropped
    out.write(b'{"stats":{"global":{"'); run(b"k", big); out.write(b'":' + stats + b'}}}')
elif case == "map-key-digits":
    out.write(b'{"stats":{"global":{"'); run(b"7", big); out.write(b'":' + stats + b'}}}')
elif case == "skipped-key":   # a key inside a skipped value
    out.write(b'{"note":{"'); run(b"k", big); out.write(b'":1}}')
elif case == "skipped-string":
    out.write(b'{"note":"'); run(b"s", big); out.write(b'"}')
elif case == "float-digits":  # 100 million digits after the point: reads
    out.write(b'{"meta":{"version":"v","patch":"p","generated_at":"g","champion_scaling_factors":{"1":0.'); run(b"3", 100_000_000); out.write(b"}}}")
elif case == "float-integer":  # 100 million integer digits: out of range
    out.write(b'{"meta":{"version":"v","patch":"p","generated_at":"g","champion_scaling_factors":{"1":1'); run(b"0", 100_000_000); out.write(b"}}}")
elif case == "u32-digits":    # 100 million digits where a u32 belongs
    out.write(b'{"threshold":1'); run(b"0", 100_000_000); out.write(b"}")
elif case == "string-for-u32":  # 512 MiB string where an integer belongs
    out.write(b'{"threshold":"'); run(b"x", 512 << 20); out.write(b'"}')
elif case == "deep-nesting":  # 100 million levels in a skipped value
    depth = 100_000_000
    out.write(b'{"note":'); run(b"[", depth); run(b"]", depth); out.write(b"}")
PY
}

printf '%-16s %10s %14s  %s\n' "case" "seconds" "peak RSS MB" "outcome"
for c in record-key map-key-text map-key-digits skipped-key skipped-string float-digits float-integer u32-digits \
         string-for-u32 deep-nesting; do
  err=$(mktemp)
  start=$(date +%s.%N)
  if out=$(gen "$c" | "$build/bench/model_load_bench" /dev/stdin --load-only 2>"$err"); then
    outcome="loaded"
  else
    outcome="error of $(wc -c <"$err") bytes: $(head -c 150 "$err")"
  fi
  end=$(date +%s.%N)
  rss=$(awk '/^peak_rss_bytes/{print $2}' <<<"$out")
  printf '%-16s %10.2f %14.1f  %s\n' "$c" "$(echo "$end - $start" | bc)" "$(echo "$rss / 1000000" | bc -l)" "$outcome"
  rm -f "$err"
done
