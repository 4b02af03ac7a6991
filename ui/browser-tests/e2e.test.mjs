// The production bundle against the real core: the page's bridge calls go to korvane-relay, whose peers are
// korvane-fake-peers (League client, game, static-data and community services).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { request } from "node:https";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { DDRAGON, DIST, ORIGIN, closeBrowser, launch, text, until } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, "..", "..");
const RELAY = process.env.KORVANE_RELAY;
const PEERS = process.env.KORVANE_FAKE_PEERS;
const skip = !RELAY || !PEERS ? "KORVANE_RELAY and KORVANE_FAKE_PEERS name the test executables" : false;
const e2eFixture = (name) => JSON.parse(readFileSync(join(here, "fixtures", "e2e", name), "utf8"));
const fixture = (name) => JSON.parse(readFileSync(join(here, "fixtures", name), "utf8"));
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=", "base64");

const children = [];
let home, peers, relayPort, ca;

/** Starts an executable and resolves with the first JSON line it prints. */
function start(cmd, args) {
  const child = spawn(cmd, args, { stdio: ["ignore", "pipe", "pipe"] });
  children.push(child);
  let out = "";
  let err = "";
  child.stderr.on("data", (d) => (err += d));
  return new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      out += d;
      for (const line of out.split("\n")) {
        if (line.trim().startsWith("{")) {
          try {
            return resolve(JSON.parse(line));
          } catch {
            /* not yet whole */
          }
        }
      }
    });
    child.on("exit", (code) => reject(new Error(`${cmd} ended with ${code}: ${err}`)));
  });
}

const control = async (path, body) => {
  const res = await fetch(peers.control + path, { method: "POST", body: body === undefined ? "" : JSON.stringify(body) });
  if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
};
const script = (peer, path, replies, method = "GET") => control("/script", { peer, method, path, replies });
const requests = async (peer) => (await fetch(`${peers.control}/requests?peer=${peer}`)).json();

/** GET on the fake static-data service, trusting the test CA. */
function staticGet(path) {
  return new Promise((resolve, reject) => {
    request(peers.static_data_base + path, { ca }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, body: Buffer.concat(chunks) }));
    })
      .on("error", reject)
      .end();
  });
}

async function relayInvoke(text) {
  const res = await fetch(`http://127.0.0.1:${relayPort}/invoke`, { method: "POST", body: text, headers: { "content-type": "application/json" } });
  return res.text();
}

before(async () => {
  if (skip) return;
  home = mkdtempSync(join(tmpdir(), "korvane-e2e-"));
  peers = await start(PEERS, []);
  ca = readFileSync(peers.ca);
  const project = join(home, "src", "native");
  mkdirSync(project, { recursive: true });
  mkdirSync(join(home, "src", "ml"));
  execFileSync("python3", [join(repo, "tools", "gen_model.py"), "--size-mb", "1", "--seed", "1", "--out", join(home, "src", "ml", "recommendation_model_v3.json")]);
  const settings = {
    static_data_base: peers.static_data_base,
    community_base: peers.community_base,
    public_root_pem: peers.ca,
    lcu_root_pem: peers.ca,
    live_root_pem: peers.ca,
    live_port: peers.live_port,
    lockfile_candidates: [peers.lockfile],
    data_dir: join(home, "data"),
    resource_dir: join(repo, "data"),
    project_dir: project,
    live_timeout_s: 2,
  };
  writeFileSync(join(home, "settings.json"), JSON.stringify(settings));

  await script("static", "/api/versions.json", [{ json: ["15.1.1", "15.0.1"] }]);
  await script("static", "/cdn/15.1.1/data/en_US/champion.json", [{ json: fixture("champion.json") }]);
  await script("community", "/riot/lol/resources/latest/en-US/items.json", [{ json: e2eFixture("items.json") }]);
  await script("lcu", "/lol-summoner/v1/current-summoner", [{ json: { displayName: "Tester", summonerId: 1234 } }]);
  await script("lcu", "/lol-champ-select/v1/session", [{ status: 404, json: { message: "No active delegate" } }]);
  await script("lcu", "/lol-item-sets/v1/item-sets/1234/sets", [{ json: { accountId: 1234, itemSets: [] } }]);
  await script("lcu", "/lol-item-sets/v1/item-sets/1234/sets", [{ status: 201, json: {} }], "PUT");
  await script("lcu", "/lol-perks/v1/pages", [{ json: [] }]);
  await script("lcu", "/lol-perks/v1/pages", [{ json: { id: 77 } }], "POST");
  await script("lcu", "/lol-match-history/v1/products/lol/current-summoner/matches", [{ json: e2eFixture("match-history.json") }]);
  // The game answers, but no game runs yet.
  await script("live", "/liveclientdata/gamestats", [{ status: 404, json: {} }]);
  await script("live", "/liveclientdata/allgamedata", [{ status: 404, json: {} }]);
  await control("/lockfile", { present: false });

  ({ port: relayPort } = await start(RELAY, [join(home, "settings.json")]));
});

after(async () => {
  for (const c of children) c.kill("SIGTERM");
  await closeBrowser();
  if (home) rmSync(home, { recursive: true, force: true });
});

test("catalogue sync, pre-game build and imports, a live game to its end, the post-game comparison", { skip, timeout: 120_000 }, async () => {
  const browser = await launch();
  const context = await browser.newContext({ locale: "en-US", viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (r) => r.abort());
  await context.route(`${DDRAGON}/**`, async (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path.endsWith(".png")) return route.fulfill({ body: PNG, contentType: "image/png" });
    const res = await staticGet(path);
    return route.fulfill({ status: res.status, body: res.body, contentType: "application/json", headers: { "access-control-allow-origin": "*" } });
  });
  await context.route(`${ORIGIN}/**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    const file = path === "/" ? "/index.html" : path;
    const type = file.endsWith(".js") ? "text/javascript" : file.endsWith(".css") ? "text/css" : file.endsWith(".svg") ? "image/svg+xml" : "text/html";
    return route.fulfill({ body: readFileSync(join(DIST, file)), contentType: type });
  });
  await page.exposeBinding("__korvaneRelay", (_source, text) => relayInvoke(text));
  await page.addInitScript(() => {
    window.webkit = { messageHandlers: { korvane: { postMessage: (t) => window.__korvaneRelay(t) } } };
  });
  await page.goto(ORIGIN + "/");

  // A game client answers at start: the Live Game tab opens and polls.
  await until(async () => (await text(page, ".tab-btn.active")).startsWith("Live Game"), "live tab at start", 15_000);
  assert.equal(await text(page, ".waiting-message p"), "Waiting for game to start...");
  await page.getByRole("button", { name: "Pre-Game" }).click();

  // Empty catalogue: sync from the community service.
  assert.equal(await text(page, ".sync-banner-text"), "No items loaded");
  await page.getByRole("button", { name: "Sync Items" }).click();
  await until(async () => (await page.locator(".sync-banner").count()) === 0, "synced catalogue", 30_000);

  // The user stays in manual mode even once the client appears.
  await page.getByRole("button", { name: "Manual Mode" }).click();
  await until(() => page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
  await page.getByRole("button", { name: "Generate" }).click();
  await until(async () => (await page.locator(".kv-banner-score, .error-message").count()) > 0, "recommendation", 20_000);
  assert.equal(await page.locator(".error-message").count(), 0, await page.locator(".error-message").textContent().catch(() => ""));
  assert.match(await text(page, ".kv-banner-score"), /^[+-]\d+\.\d%$/);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("korvane:lastRecommendation")));
  assert.equal(stored.championId, 21);

  // Without a client the import fails with the core's text; with one it reaches the client.
  await page.getByRole("button", { name: "Import Items" }).click();
  await until(() => page.locator(".import-error").count(), "import error", 10_000);
  assert.equal(await text(page, ".import-error"), "Not connected to League Client");
  await control("/lockfile", { present: true });
  await until(async () => (await text(page, ".status-badge")) === "LCU Connected", "client connected", 15_000);
  assert.match(await page.getByRole("button", { name: "Manual Mode" }).getAttribute("class"), /active/);
  await page.getByRole("button", { name: "Import Items" }).click();
  await until(() => page.getByRole("button", { name: "Imported!" }).count(), "items imported", 10_000);
  const put = (await requests("lcu")).find((r) => r.method === "PUT");
  const sent = JSON.parse(put.body);
  assert.equal(sent.itemSets.length, 1);
  assert.equal(sent.itemSets[0].title, "Korvane - Bottom");
  assert.deepEqual(sent.itemSets[0].associatedChampions, [21]);
  if (await page.getByRole("button", { name: "Import Runes" }).count()) {
    await page.getByRole("button", { name: "Import Runes" }).click();
    await until(async () => (await page.getByRole("button", { name: "Imported!" }).count()) === 2, "runes imported", 10_000);
    const post = (await requests("lcu")).find((r) => r.method === "POST" && r.path === "/lol-perks/v1/pages");
    assert.equal(JSON.parse(post.body).name, "Korvane Runes");
  }

  // The game starts: the next poll switches to the Live Game tab.
  await script("live", "/liveclientdata/allgamedata", [{ json: e2eFixture("allgamedata.json") }]);
  await until(() => page.locator(".livegame-layout").count(), "live screen", 15_000);
  assert.match(await text(page, ".tab-btn.active"), /^Live Game/);
  assert.equal(await text(page, ".build-reference-gold .game-time"), "14:05");
  assert.equal(await text(page, ".gold-amount"), "1,250g");
  await until(() => page.locator(".threat-analysis-section h3").count(), "threat analysis", 15_000);
  assert.equal(await text(page, ".my-position"), "Bottom");

  // The game ends: the stored build opens the post-game comparison.
  await script("live", "/liveclientdata/allgamedata", [{ status: 404, json: {} }]);
  await until(async () => (await text(page, ".tab-btn.active")) === "Post-Game", "post-game tab", 20_000);
  await until(() => page.locator(".postgame-why-panel").count(), "comparison", 10_000);
  assert.equal(await text(page, ".result-badge"), "VICTORY");
  assert.deepEqual(await page.locator(".game-stats .stat-item").allTextContents(), ["32:05", "9/2/7", "31.4k damage"]);
  assert.match(await text(page, ".match-summary"), /^Match: \d\/\d items/);
  assert.deepEqual(errors, []);
  await context.close();
});
