// The build's settings: the web-font import, the static-data base address and React's files read as ES modules.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const ui = join(dirname(fileURLToPath(import.meta.url)), "..");

function build(env) {
  const out = mkdtempSync(join(tmpdir(), "korvane-build-"));
  const run = spawnSync(process.execPath, [join(ui, "node_modules", "vite", "bin", "vite.js"), "build", "--outDir", out, "--emptyOutDir", "--logLevel", "warn"], {
    cwd: ui,
    env: { ...process.env, ...env },
    encoding: "utf8",
  });
  assert.equal(run.status, 0, run.stderr);
  const assets = readdirSync(join(out, "assets"));
  const read = (ext) => assets.filter((f) => f.endsWith(ext)).map((f) => readFileSync(join(out, "assets", f), "utf8"));
  const result = { js: read(".js"), css: read(".css"), files: readdirSync(out).sort(), warnings: run.stdout + run.stderr };
  rmSync(out, { recursive: true, force: true });
  return result;
}

test("one script and one style sheet, built without a warning; an empty font address leaves the import out; the base address is a setting; React's unused exports are left out", () => {
  const plain = build({ KORVANE_FONT_CSS_URL: "", KORVANE_DDRAGON_BASE: "https://static.test/" });
  assert.equal(plain.warnings, "");
  assert.deepEqual(plain.files, ["assets", "favicon.svg", "index.html", "logo.svg"]);
  assert.equal(plain.js.length, 1);
  assert.equal(plain.css.length, 1);
  assert.ok(!plain.css[0].includes("@import"));
  assert.ok(plain.js[0].includes('"https://static.test"'));
  assert.ok(!plain.js[0].includes("ddragon.leagueoflegends.com"));
  // Nothing imports React's Children or react-dom's createPortal.
  assert.ok(!plain.js[0].includes("React.Children.only"));
  assert.ok(!plain.js[0].includes("createPortal"));

  const fonts = build({ KORVANE_FONT_CSS_URL: "https://fonts.test/css?family=JetBrains+Mono" });
  assert.ok(fonts.css[0].startsWith('@import"https://fonts.test/css?family=JetBrains+Mono"'));
});
