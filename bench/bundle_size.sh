#!/usr/bin/env bash
# Builds the interface and prints each file of dist/ with its Brotli size
# (quality 11, 22-bit window, as the asset table stores them); fails when the
# script or the style sheet is over its budget.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root/ui" && npm run --silent build >/dev/null)
node - "$root/dist" <<'JS'
const fs = require("fs"), path = require("path"), zlib = require("zlib");
const dist = process.argv[2];
const BUDGET = { ".js": 76000, ".css": 11720 };
const files = [];
(function walk(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    e.isDirectory() ? walk(p) : files.push(p);
  }
})(dist);
let over = false, raw = 0, stored = 0;
console.log("file".padEnd(32), "bytes".padStart(9), "brotli".padStart(9), "budget".padStart(9));
for (const f of files.sort()) {
  const b = fs.readFileSync(f);
  const br = zlib.brotliCompressSync(b, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 22, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length },
  }).length;
  const budget = BUDGET[path.extname(f)];
  if (budget && br > budget) over = true;
  raw += b.length;
  stored += br;
  console.log("/" + path.relative(dist, f).padEnd(31), String(b.length).padStart(9), String(br).padStart(9), String(budget ?? "").padStart(9));
}
console.log("total".padEnd(32), String(raw).padStart(9), String(stored).padStart(9));
if (over) {
  console.error("over budget");
  process.exit(1);
}
JS
