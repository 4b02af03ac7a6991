// Drives the production bundle in Debian's Chromium with a fake command bridge.
import { readFileSync, existsSync } from "node:fs";
import { dirname, extname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
export const DIST = process.env.KORVANE_DIST ?? join(here, "..", "..", "dist");
export const ORIGIN = "http://korvane.localhost";
export const DDRAGON = "https://ddragon.leagueoflegends.com";
const fixture = (name) => readFileSync(join(here, "fixtures", name));
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".json": "application/json" };
// 1x1 transparent PNG for every image of the static-data service.
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=", "base64");

let browser;
export async function launch() {
  browser ??= await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    // Keys scroll the page at once, so that a test reads where a key took it.
    args: ["--lang=en-US", "--no-sandbox", "--disable-smooth-scrolling"],
  });
  return browser;
}
export async function closeBrowser() {
  await browser?.close();
  browser = undefined;
}

/** In-page fake of the shell's message handler; `table` maps a command to its scripted answers. */
function installFakeBridge(initialTable) {
  const b = { table: initialTable, log: [], held: [] };
  window.__bridge = b;
  const answer = (entry) => {
    if (entry === undefined) return JSON.stringify({ ok: false, error: "unscripted" });
    if ("error" in entry) return JSON.stringify({ ok: false, error: entry.error });
    return JSON.stringify({ ok: true, value: entry.value ?? null });
  };
  window.webkit = {
    messageHandlers: {
      korvane: {
        postMessage(text) {
          const { cmd, args } = JSON.parse(text);
          b.log.push({ cmd, args, t: Date.now() });
          let entry = b.table[cmd];
          if (Array.isArray(entry)) entry = entry.length > 1 ? entry.shift() : entry[0];
          if (entry && entry.hold) return new Promise((resolve) => b.held.push({ cmd, resolve: (e) => resolve(answer(e)) }));
          if (entry && entry.delay) return new Promise((r) => setTimeout(() => r(answer(entry)), entry.delay));
          return Promise.resolve(answer(entry));
        },
      },
    },
  };
}

/** Keeps, in order, every text added to the page's status region: what a screen reader is told. */
function recordAnnouncements() {
  const said = (window.__said = []);
  new MutationObserver((records) => {
    for (const r of records) {
      const node = r.target.nodeType === Node.ELEMENT_NODE ? r.target : r.target.parentElement;
      if (!node?.closest('[role="status"]')) continue;
      if (r.type === "characterData") said.push(r.target.data);
      else for (const added of r.addedNodes) said.push(added.textContent);
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

export const DEFAULT_TABLE = {
  check_lcu_available: { value: false },
  connect_to_lcu: { value: { connected: false, summoner_name: null, error: "x" } },
  check_live_game: { value: false },
  get_data_status: { value: { item_count: 3, ddragon_version: "15.1.1" } },
  get_all_items: { value: [] },
  poll_live_game: { value: { pollingState: "disconnected" } },
  poll_champ_select: { value: null },
};

/**
 * Opens the bundle with a scripted bridge. Options: table (merged over the defaults), storage (local storage
 * entries set before load), clock (install the page clock at this time), paused (the installed clock stands still
 * but for runFor, for exact gaps), champions (false: the service fails; a fixture name: that champion file), focused
 * (false: the page opens without the focus, as a window that starts behind another one).
 */
export async function openApp({ table = {}, storage = {}, clock, paused = false, champions = true, focused = true } = {}) {
  const b = await launch();
  const context = await b.newContext({ locale: "en-US", viewport: { width: 1280, height: 900 } });
  // Before any page, so that no page's clock runs past the install time before it is paused.
  if (clock !== undefined) await context.clock.install({ time: clock });
  if (paused) await context.clock.pauseAt(clock);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  page.on("console", (m) => {
    if (m.type() === "error" && /React|Uncaught/.test(m.text())) errors.push(new Error(m.text()));
  });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (r) => r.abort());
  await context.route(`${DDRAGON}/**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (!champions) return route.abort();
    if (path === "/api/versions.json") return route.fulfill({ body: fixture("versions.json"), contentType: "application/json" });
    if (path.endsWith("/champion.json"))
      return route.fulfill({ body: fixture(champions === true ? "champion.json" : champions), contentType: "application/json" });
    if (path.endsWith(".png")) return route.fulfill({ body: PNG, contentType: "image/png" });
    return route.fulfill({ status: 404, body: "" });
  });
  await context.route(`${ORIGIN}/**`, (route) => {
    let path = new URL(route.request().url()).pathname;
    if (path === "/" || !existsSync(join(DIST, path))) path = "/index.html";
    const ext = extname(path);
    return route.fulfill({ body: readFileSync(join(DIST, path)), contentType: TYPES[ext] ?? "application/octet-stream" });
  });
  if (!focused) await page.addInitScript(() => (document.hasFocus = () => false));
  await page.addInitScript(installFakeBridge, { ...DEFAULT_TABLE, ...table });
  await page.addInitScript(recordAnnouncements);
  await page.addInitScript((entries) => {
    if (sessionStorage.getItem("__seeded")) return;
    sessionStorage.setItem("__seeded", "1");
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, storage);
  await page.goto(ORIGIN + "/");
  const api = {
    page,
    context,
    errors,
    /** Replaces the scripted answers of some commands. */
    script: (entries) => page.evaluate((e) => Object.assign(window.__bridge.table, e), entries),
    log: () => page.evaluate(() => window.__bridge.log),
    calls: async (cmd) => (await api.log()).filter((c) => c.cmd === cmd),
    /** The texts told through the status region so far. */
    said: () => page.evaluate(() => window.__said),
    /** Answers the oldest held call of a command. */
    release: (cmd, entry) =>
      page.evaluate(
        ([c, e]) => {
          const i = window.__bridge.held.findIndex((h) => h.cmd === c);
          if (i < 0) throw new Error("no held call of " + c);
          window.__bridge.held.splice(i, 1)[0].resolve(e);
        },
        [cmd, entry],
      ),
    close: () => context.close(),
  };
  return api;
}

export const fx = (name) => JSON.parse(fixture(name));

/** Scripted answers of a running game on the Live tab; `extra` replaces some of them. */
export const liveTable = (extra = {}) => ({
  check_live_game: { value: true },
  poll_live_game: { value: fx("live-state.json") },
  get_all_items: { value: fx("items.json") },
  get_ml_recommendation: { value: fx("recommendation.json") },
  check_adaptive_model_available: { value: false },
  check_threat_recommender_available: { value: true },
  get_threat_recommendation: { value: fx("threat-recommendation.json") },
  get_threat_analysis: { value: fx("threat-analysis.json") },
  ...extra,
});

/** An adaptive model's answer with one candidate for each [itemId, deltaVsBaseline]. */
export const adaptiveAnswer = (...candidates) => ({
  items: candidates.map(([itemId, deltaVsBaseline]) => ({
    itemId,
    winProbability: 0.5 + deltaVsBaseline,
    deltaVsBaseline,
    confidence: 0.7,
    reasoning: "",
    counteredThreats: [],
    compositionSummary: { physicalRatio: 0.6, magicRatio: 0.4, tankCount: 0, assassinCount: 1, dominantPattern: "mixed" },
    recommendationReason: "",
  })),
  modelVersion: "1",
  gameContext: { gamePhase: "mid", goldState: "behind" },
});

/** Scripted answers of a Pre-Game recommendation with its items; `extra` adds some. */
export const withRecommendation = (extra = {}) => ({
  get_ml_recommendation: { value: fx("recommendation.json") },
  get_all_items: { value: fx("items.json") },
  ...extra,
});

/** Scripted answers of a connected League client whose champion select answers `session`; `extra` adds some. */
export const clientTable = (session, extra = {}) => ({
  check_lcu_available: { value: true },
  connect_to_lcu: { value: { connected: true, summoner_name: "Tester", error: null } },
  poll_champ_select: { value: session },
  ...extra,
});

/** A champion-select team member as poll_champ_select answers it. */
export const member = (championId, isLocked, role = null) => ({ championId, summonerId: championId, isLocked, role });

/** A complete champion select: the player's Miss Fortune and five enemies, every pick locked. */
export const completeSelect = {
  status: "connected",
  inChampSelect: true,
  myChampion: member(21, true, "BOTTOM"),
  myRole: "BOTTOM",
  allies: [],
  enemies: [122, 64, 134, 222, 111].map((id) => member(id, true)),
  phase: "complete",
};

/** Waits in real time until `check` returns a truthy value (the page clock may be frozen). */
export async function until(check, what = "condition", ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

export const text = (page, selector) => page.locator(selector).first().textContent({ timeout: 15000 });
