import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { closeBrowser, fx, openApp, text, until } from "./harness.mjs";

after(closeBrowser);

const DAY = 86_400_000;
const KEY = "korvane:lastRecommendation";
const stored = (timestamp, championId = 21) =>
  JSON.stringify({ timestamp, championId, role: "BOTTOM", enemies: ["Darius"], recommendation: fx("recommendation.json") });

async function openPostGame(options) {
  const app = await openApp(options);
  await app.page.getByRole("tab", { name: "Post-Game" }).click();
  await until(async () => (await app.page.locator(".loading-spinner").count()) === 0, "loaded");
  return app;
}

describe("post-game", () => {
  test("compares the stored build with the last match", async () => {
    const app = await openPostGame({
      clock: 5 * DAY,
      storage: { [KEY]: stored(5 * DAY - 1000) },
      table: { get_last_match: { value: fx("last-match.json") }, get_all_items: { value: fx("items.json") } },
    });
    assert.equal(await text(app.page, ".postgame-subtitle"), "Miss Fortune - BOTTOM");
    assert.equal(await text(app.page, ".result-badge"), "VICTORY");
    assert.deepEqual(await app.page.locator(".game-stats .stat-item").allTextContents(), ["32:05", "8/2/6", "28.5k damage"]);
    assert.equal(await text(app.page, ".match-summary"), "Match: 2/5 items | 3 adaptations");
    assert.deepEqual(await app.page.locator(".adaptation-text").allTextContents(), [
      "Built Rapid Firecannon early (slot #1)",
      "Built Infinity Edge late (slot #2)",
      "Built Item 3999 instead of Bloodthirster",
    ]);
    assert.deepEqual(await app.page.locator(".metric-value").allTextContents(), ["40%", "7.0", "13.2k", "3"]);
    assert.match(await app.page.locator(".metric-value").first().getAttribute("class"), /poor/);
    // Empty actual slots under a recommended item count as deviated; only real deviations carry a sign.
    const actualRow = app.page.locator(".build-row").nth(1);
    assert.equal(await actualRow.locator(".build-slot.deviated").count(), 5);
    assert.deepEqual(await actualRow.locator(".build-slot-deviation").allTextContents(), ["↑", "↓", "↔"]);
    await app.close();
  });

  test("a failed match request shows its text before anything else", async () => {
    const app = await openPostGame({ table: { get_last_match: { error: "Not connected to League Client" } } });
    assert.equal(await text(app.page, ".error-title"), "Failed to load post-game data");
    assert.equal(await text(app.page, ".postgame-error .error-message"), "Not connected to League Client");
    assert.deepEqual(await app.said(), ["Failed to load post-game data: Not connected to League Client"]);
    await app.close();
  });

  test("stored builds expire after a day and are removed", async () => {
    for (const [age, title] of [
      [DAY - 60_000, "No Match Data Available"],
      [DAY + 60_000, "No Pre-Game Build Available"],
    ]) {
      const app = await openPostGame({ clock: 10 * DAY, storage: { [KEY]: stored(10 * DAY - age, 999) }, table: { get_last_match: { value: null } } });
      assert.equal(await text(app.page, ".empty-title"), title);
      const left = await app.page.evaluate((k) => localStorage.getItem(k), KEY);
      if (age > DAY) assert.equal(left, null);
      else assert.equal(await text(app.page, ".stored-champion"), "Champion 999");
      await app.close();
    }
  });

  test("a stored value that is not a record counts as none and stays", async () => {
    const nullEntry = JSON.stringify({ timestamp: 0, championId: 21, role: "BOTTOM", enemies: [], recommendation: { recommendations: [null] } });
    for (const value of ['{"hello":1}', nullEntry]) {
      const app = await openPostGame({ clock: 1000, storage: { [KEY]: value }, table: { get_last_match: { value: fx("last-match.json") } } });
      assert.equal(await text(app.page, ".empty-title"), "No Pre-Game Build Available");
      assert.equal(await app.page.evaluate((k) => localStorage.getItem(k), KEY), value);
      assert.deepEqual(app.errors, []);
      await app.close();
    }
  });
});
