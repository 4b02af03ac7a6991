// The production bundle against the real core: the page's bridge calls go to korvane-relay, whose peers are
// korvane-fake-peers (League client, game, static-data and community services).
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { request } from "node:https";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { DDRAGON, DIST, ORIGIN, closeBrowser, launch } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, "..", "..");
const RELAY = process.env.KORVANE_RELAY;
const PEERS = process.env.KORVANE_FAKE_PEERS;
export const skip = !RELAY || !PEERS ? "KORVANE_RELAY and KORVANE_FAKE_PEERS name the test executables" : false;
export const e2eFixture = (name) => JSON.parse(readFileSync(join(here, "fixtures", "e2e", name), "utf8"));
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

export const control = async (path, body) => {
  const res = await fetch(peers.control + path, { method: "POST", body: body === undefined ? "" : JSON.stringify(body) });
  if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
};
export const script = (peer, path, replies, method = "GET") => control("/script", { peer, method, path, replies });
export const requests = async (peer) => (await fetch(`${peers.control}/requests?peer=${peer}`)).json();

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

/** One command straight to the core, as the page would send it; the reply envelope's text. */
export const invokeCore = (call) => relayInvoke(JSON.stringify(call));

/** Starts the fake peers, scripts them and starts the relay on a fresh home. */
export async function startCore({ gameAnswers = true } = {}) {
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
  // The game's interface answers (or stalls), but no game runs yet.
  await script("live", "/liveclientdata/gamestats", [gameAnswers ? { status: 404, json: {} } : { hang: true }]);
  await script("live", "/liveclientdata/allgamedata", [{ status: 404, json: {} }]);
  await control("/lockfile", { present: false });

  ({ port: relayPort } = await start(RELAY, [join(home, "settings.json")]));
}

export async function stopCore() {
  for (const c of children) c.kill("SIGTERM");
  await closeBrowser();
  if (home) rmSync(home, { recursive: true, force: true });
}


/** Opens the bundle with its bridge calls forwarded to the relay. */
export async function openRelayedApp() {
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
  return { page, context, errors };

}
