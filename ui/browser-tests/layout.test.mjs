import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { closeBrowser, fx, openApp, until } from "./harness.mjs";

after(closeBrowser);

const box = (locator) => locator.evaluateAll((els) => els.map((e) => [e.getBoundingClientRect().width, e.getBoundingClientRect().height]));
const style = (locator, props) => locator.first().evaluate((e, p) => p.map((k) => getComputedStyle(e)[k]), props);
const square = (n, edge) => Array.from({ length: n }, () => [edge, edge]);

const liveTable = {
  poll_live_game: { value: fx("live-state.json") },
  get_all_items: { value: fx("items.json") },
  get_ml_recommendation: { value: fx("recommendation.json") },
  check_adaptive_model_available: { value: false },
  check_threat_recommender_available: { value: false },
  get_threat_analysis: { value: fx("threat-analysis.json") },
};

describe("layout", () => {
  test("Pre-Game: the six-entry build path is one centred row; the role box has its top margin", async () => {
    const app = await openApp({ table: { get_ml_recommendation: { value: fx("recommendation.json") }, get_all_items: { value: fx("items.json") } } });
    // The smallest window the program allows.
    await app.page.setViewportSize({ width: 1100, height: 650 });
    assert.deepEqual(await style(app.page.locator(".role-select"), ["marginTop"]), ["12px"]);
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    const path = app.page.locator(".horizontal-build-path");
    await until(async () => (await path.locator(".build-item").count()) === 6, "six entries");
    const parts = await path.evaluate((p) =>
      [...p.children].map((c) => ({ arrow: c.classList.contains("build-arrow"), mid: c.getBoundingClientRect().top + c.getBoundingClientRect().height / 2 })),
    );
    assert.deepEqual(
      parts.map((p) => p.arrow),
      [false, true, false, true, false, true, false, true, false, true, false],
    );
    assert.equal(new Set(parts.map((p) => Math.round(p.mid))).size, 1, "every entry and arrow on one line");
    const [free, row] = await path.evaluate((p) => {
      const r = p.getBoundingClientRect();
      const first = p.firstElementChild.getBoundingClientRect();
      const last = p.lastElementChild.getBoundingClientRect();
      return [Math.abs(first.left - r.left - (r.right - last.right)), p.scrollWidth <= p.clientWidth];
    });
    assert.ok(free <= 1, "centred");
    assert.ok(row, "the row fits its section");
    await app.close();
  });

  test("Post-Game: every build-path slot is 48 × 48 px, the icon 36 px", async () => {
    const app = await openApp({
      clock: 1000,
      storage: {
        "korvane:lastRecommendation": JSON.stringify({ timestamp: 0, championId: 21, role: "BOTTOM", enemies: [], recommendation: fx("recommendation.json") }),
      },
      table: { get_last_match: { value: fx("last-match.json") }, get_all_items: { value: fx("items.json") } },
    });
    await app.page.getByRole("button", { name: "Post-Game" }).click();
    await until(() => app.page.locator(".build-comparison").count(), "comparison");
    const rows = app.page.locator(".build-comparison .build-path");
    assert.deepEqual(await box(rows.locator(".build-slot")), square(12, 48));
    assert.deepEqual(await box(rows.locator(".build-slot-icon, .build-slot-empty")), square(12, 36));
    await app.close();
  });

  test("Live Game: the next-item card is a row; the Why panel's slots are 48 × 48 px with 24 and 36 px icons", async () => {
    // A pre-game build first, so that the Why panel shows the original plan.
    const app = await openApp({ table: liveTable });
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    await until(() => app.page.locator(".kv-banner-score").count(), "pre-game build");
    await app.page.getByRole("button", { name: "Live Game" }).click();
    const card = app.page.locator(".next-item-panel .next-item-card");
    await until(() => card.count(), "next-item card");
    assert.deepEqual(await style(card, ["display", "flexDirection", "columnGap"]), ["flex", "row", "16px"]);
    const spans = await card.evaluate((c) => [...c.children].map((e) => [e.getBoundingClientRect().left, e.getBoundingClientRect().right]));
    assert.equal(spans.length, 3);
    assert.ok(spans.every(([left], i) => i === 0 || left >= spans[i - 1][1]), "heading, content and reasoning side by side");
    assert.deepEqual(await style(card.locator("h3"), ["marginTop", "marginBottom"]), ["0px", "16px"]);

    await app.page.getByRole("button", { name: "Why" }).click();
    await until(() => app.page.locator(".live-why-panel").count(), "why panel");
    const plan = app.page.locator(".live-why-section.original-plan .build-path");
    const current = app.page.locator(".live-why-section.current-build .build-path");
    assert.deepEqual(await box(plan.locator(".build-slot")), square(6, 48));
    assert.deepEqual(await box(plan.locator(".build-slot-icon, .build-slot-empty")), square(6, 24));
    assert.deepEqual(await box(current.locator(".build-slot")), square(6, 48));
    assert.deepEqual(await box(current.locator(".build-slot-icon, .build-slot-empty")), square(6, 36));
    await app.close();
  });
});
