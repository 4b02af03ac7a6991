import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { text, until } from "./harness.mjs";
import { openRelayedApp, skip, startCore, stopCore } from "./e2e-harness.mjs";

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
