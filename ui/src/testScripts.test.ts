import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { afterEach, expect, test } from "vitest";

const ui = resolve(__dirname, "..");
const scripts: Record<string, string> = JSON.parse(readFileSync(join(ui, "package.json"), "utf8")).scripts;

// The files a script hands to `node --test`, as the shell expands them in `dir`.
function filesRunBy(script: string, dir: string): string[] {
  const args = scripts[script].split("node --test ")[1];
  const listed = execFileSync("sh", ["-c", `printf '%s\\n' ${args}`], { cwd: dir, encoding: "utf8" });
  return listed
    .split("\n")
    .filter(Boolean)
    .map((f) => basename(f))
    .sort();
}

let scratch: string | undefined;
afterEach(() => {
  if (scratch) rmSync(scratch, { recursive: true, force: true });
  scratch = undefined;
});

test("a new browser test file runs under its script, the harness files under none", () => {
  scratch = mkdtempSync(join(tmpdir(), "korvane-scripts-"));
  mkdirSync(join(scratch, "browser-tests"));
  for (const f of ["harness.mjs", "e2e-harness.mjs", "live.test.mjs", "new-tab.test.mjs", "e2e-new.test.mjs"])
    writeFileSync(join(scratch, "browser-tests", f), "");
  expect(filesRunBy("test:browser", scratch)).toEqual(["live.test.mjs", "new-tab.test.mjs"]);
  expect(filesRunBy("test:e2e", scratch)).toEqual(["e2e-new.test.mjs"]);
});

test("every browser test file runs under exactly one script", () => {
  const files = readdirSync(join(ui, "browser-tests"))
    .filter((f) => f.endsWith(".test.mjs"))
    .sort();
  expect(filesRunBy("test:e2e", ui)).toEqual(files.filter((f) => f.startsWith("e2e-")));
  expect(filesRunBy("test:browser", ui)).toEqual(files.filter((f) => !f.startsWith("e2e-")));
});
