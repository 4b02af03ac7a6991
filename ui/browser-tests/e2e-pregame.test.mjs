import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { text, until } from "./harness.mjs";
import { invokeCore, openRelayedApp, skip, startCore, stopCore } from "./e2e-harness.mjs";

// Tooltip stats of the fixture's items that a build may hold.
const TOOLTIP_STATS = {
  "Infinity Edge": "65 AD | 20% Crit",
  "Rapid Firecannon": "30 AD | 20% AS | 20% Crit",
  "Lord Dominik's Regards": "40 AD | 20% Crit",
  "Mortal Reminder": "40 AD | 20% Crit",
  "Kraken Slayer": "40 AD | 35% AS | 20% Crit",
  "Phantom Dancer": "20 AD | 30% AS | 20% Crit",
  Bloodthirster: "55 AD | 20% Crit | 18% LS",
  "Berserker's Greaves": "35% AS | 45 MS",
};

before(() => !skip && startCore({ gameAnswers: false }));
after(() => !skip && stopCore());

test("the real core: catalogue sync, a pre-game build in both modes, the build's items", { skip, timeout: 120_000 }, async () => {
  const { page, context, errors } = await openRelayedApp();
  assert.equal(await text(page, ".sync-banner-text"), "No items loaded");
  assert.ok(await page.getByRole("button", { name: "Generate" }).isDisabled());
  await page.getByRole("button", { name: "Sync Items" }).click();
  await until(async () => (await page.locator(".sync-banner").count()) === 0, "synced catalogue", 60_000);

  await until(() => page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
  await page.getByRole("button", { name: "Generate" }).click();
  await until(async () => (await page.locator(".kv-banner-score, .error-message").count()) > 0, "recommendation", 30_000);
  assert.equal(await page.locator(".error-message").count(), 0);
  assert.match(await text(page, ".kv-banner-score"), /^[+-]\d+\.\d%$/);
  const paths = await page.locator(".build-item").count();

  // The community file's percentages are points; the catalogue and the tooltips show them as such.
  // The item lookup is loaded again after the sync, and may reach the path after the build.
  await until(() => page.locator(".build-item-name", { hasText: "Lord Dominik's Regards" }).count(), "named path");
  const tooltips = {};
  for (const entry of await page.locator(".build-item:has(.build-item-icon)").all()) {
    const name = await entry.locator(".build-item-name").textContent();
    await entry.hover();
    await until(async () => (await text(page, ".build-item-tooltip:not([hidden]) .tooltip-name")) === name, `tooltip of ${name}`);
    tooltips[name] = await text(page, ".build-item-tooltip:not([hidden]) .tooltip-stats");
  }
  assert.equal(tooltips["Lord Dominik's Regards"], "40 AD | 20% Crit");
  for (const [name, stats] of Object.entries(tooltips)) assert.equal(stats, TOOLTIP_STATS[name], name);
  const dagger = JSON.parse(await invokeCore({ cmd: "get_item", args: { itemId: 1042 } }));
  assert.equal(dagger.value.stats.attack_speed, 0.12);
  assert.equal(dagger.value.stats.critical_chance, 0);
  assert.ok(paths >= 1 && paths <= 6, `path of ${paths} items`);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("korvane:lastRecommendation")));
  assert.equal(stored.championId, 21);
  assert.deepEqual(stored.enemies, ["Darius", "LeeSin", "Syndra", "Jinx", "Nautilus"]);
  assert.ok(stored.recommendation.recommendations.length > 0);

  // Items of the synced catalogue get names in the Why table.
  await page.getByRole("button", { name: "Why" }).click();
  await until(() => page.locator(".why-mode-panel").count(), "why panel");
  assert.equal(await text(page, ".why-title"), "Miss Fortune");
  assert.equal(await text(page, ".why-subtitle"), "ADC • Full Analysis");
  assert.equal(await page.locator(".why-table:not(.enemy-table) tbody tr:not(.matchup-row)").count(), stored.recommendation.recommendations.length);
  assert.deepEqual(errors, []);
  await context.close();
});
