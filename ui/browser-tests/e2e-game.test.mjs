import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { text, until } from "./harness.mjs";
import { control, e2eFixture, openRelayedApp, requests, script, skip, startCore, stopCore } from "./e2e-harness.mjs";

before(() => !skip && startCore({ gameAnswers: true }));
after(() => !skip && stopCore());

test("the real core: item set and rune page into the client, a live game to its end, the post-game comparison", { skip, timeout: 180_000 }, async () => {
  const { page, context, errors } = await openRelayedApp();
  // The game's interface answers at start: the Live Game tab opens and polls.
  await until(async () => (await text(page, ".tab-btn.active")).startsWith("Live Game"), "live tab at start");
  assert.equal(await text(page, ".waiting-message p"), "Waiting for game to start...");
  await page.getByRole("tab", { name: "Pre-Game" }).click();
  await page.getByRole("button", { name: "Sync Items" }).click();
  await until(async () => (await page.locator(".sync-banner").count()) === 0, "synced catalogue", 60_000);

  // The user keeps manual mode even once the client appears.
  await page.getByRole("button", { name: "Manual Mode" }).click();
  await until(() => page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
  await page.getByRole("button", { name: "Generate" }).click();
  await until(() => page.locator(".kv-banner-score").count(), "recommendation", 30_000);

  // Without a client the import fails with the core's text; with one it reaches the client.
  await page.getByRole("button", { name: "Import Items" }).click();
  await until(() => page.locator(".import-error").count(), "import error");
  assert.equal(await text(page, ".import-error"), "Not connected to League Client");
  await control("/lockfile", { present: true });
  await until(async () => (await text(page, ".status-badge")) === "LCU Connected", "client connected");
  assert.match(await page.getByRole("button", { name: "Manual Mode" }).getAttribute("class"), /active/);
  await page.getByRole("button", { name: "Import Items" }).click();
  await until(() => page.getByRole("button", { name: "Imported!" }).count(), "items imported");
  const put = (await requests("lcu")).find((r) => r.method === "PUT");
  const sent = JSON.parse(put.body);
  assert.equal(sent.itemSets.length, 1);
  assert.equal(sent.itemSets[0].title, "Korvane - Bottom");
  assert.deepEqual(sent.itemSets[0].associatedChampions, [21]);
  if (await page.getByRole("button", { name: "Import Runes" }).count()) {
    await page.getByRole("button", { name: "Import Runes" }).click();
    await until(async () => (await page.getByRole("button", { name: "Imported!" }).count()) === 2, "runes imported");
    const post = (await requests("lcu")).find((r) => r.method === "POST" && r.path === "/lol-perks/v1/pages");
    assert.equal(JSON.parse(post.body).name, "Korvane Runes");
  }

  // The game starts: the next poll switches to the Live Game tab.
  await script("live", "/liveclientdata/allgamedata", [{ json: e2eFixture("allgamedata.json") }]);
  await until(() => page.locator(".livegame-layout").count(), "live screen");
  assert.match(await text(page, ".tab-btn.active"), /^Live Game/);
  assert.equal(await text(page, ".build-reference-gold .game-time"), "14:05");
  assert.equal(await text(page, ".gold-amount"), "1,250g");
  assert.equal(await text(page, ".my-position"), "Bottom");
  await until(() => page.locator(".threat-analysis-section h3").count(), "threat analysis");

  // The game ends: the stored build opens the post-game comparison.
  await script("live", "/liveclientdata/allgamedata", [{ status: 404, json: {} }]);
  await until(async () => (await text(page, ".tab-btn.active")) === "Post-Game", "post-game tab", 30_000);
  await until(() => page.locator(".postgame-why-panel").count(), "comparison");
  assert.equal(await text(page, ".result-badge"), "VICTORY");
  assert.deepEqual(await page.locator(".game-stats .stat-item").allTextContents(), ["32:05", "9/2/7", "31.4k damage"]);
  assert.match(await text(page, ".match-summary"), /^Match: \d\/\d items/);
  assert.deepEqual(errors, []);
  await context.close();
});
