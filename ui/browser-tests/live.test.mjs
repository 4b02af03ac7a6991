import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { closeBrowser, fx, liveTable, openApp, text, until } from "./harness.mjs";

after(closeBrowser);

const connected = () => fx("live-state.json");

describe("live polling", () => {
  test("a live game at start opens the tab; polls every 2,000 ms until connected, then every 5,000 ms", async () => {
    // Only runFor moves the clock: a poll answered between its calls would start its timer late.
    const app = await openApp({ clock: 0, paused: true, table: liveTable({ poll_live_game: { value: { ...connected(), pollingState: "idle" } } }) });
    await until(() => app.page.locator(".waiting-message").count(), "waiting view");
    assert.match(await text(app.page, ".tab-btn.active"), /^Live Game/);
    assert.equal(await text(app.page, ".waiting-message p"), "Waiting for game to start...");
    assert.equal(await text(app.page, ".loading-message"), "Searching for active game...");
    await app.page.clock.runFor(2000 * 2);
    await until(async () => (await app.calls("poll_live_game")).length >= 3, "two timed polls");
    await app.script({ poll_live_game: { value: connected() } });
    await app.page.clock.runFor(2000);
    await until(() => app.page.locator(".livegame-layout").count(), "live screen");
    await app.page.clock.runFor(5000 * 2);
    await until(async () => (await app.calls("poll_live_game")).length >= 6, "slow polls");
    const times = (await app.calls("poll_live_game")).map((c) => c.t);
    assert.deepEqual(times.slice(1).map((t, i) => t - times[i]), [2000, 2000, 2000, 5000, 5000]);
    assert.ok(await app.page.locator(".tab-btn.active .live-indicator").count());
    await app.close();
  });

  test("the game's end opens Post-Game with a stored build, else Pre-Game", async () => {
    for (const [stored, tab] of [
      [true, "Post-Game"],
      [false, "Pre-Game"],
    ]) {
      const storage = stored
        ? { "korvane:lastRecommendation": JSON.stringify({ timestamp: 0, championId: 21, role: "BOTTOM", enemies: [], recommendation: fx("recommendation.json") }) }
        : {};
      const app = await openApp({ clock: 1000, storage, table: liveTable({ get_last_match: { value: null } }) });
      await until(() => app.page.locator(".livegame-layout").count(), "live screen");
      await app.page.getByRole("tab", { name: "Pre-Game" }).click();
      await app.script({ poll_live_game: { value: { ...connected(), pollingState: "idle" } } });
      await app.page.clock.runFor(2000);
      await until(async () => (await text(app.page, ".tab-btn.active")) === tab, tab + " tab");
      await app.close();
    }
  });
});

describe("live screen", () => {
  test("sends the live requests and shows the cards", async () => {
    const app = await openApp({ table: liveTable() });
    await until(() => app.page.locator(".threat-recommendation-card").count(), "threat card");
    const [ml] = await app.calls("get_ml_recommendation");
    assert.deepEqual(ml.args, {
      championId: 21,
      role: "BOTTOM",
      enemies: ["Darius", "Zed", "Jinx"],
      currentItems: [3031, 1001, 2003, 0, 0, 0],
      enemyChampionIds: [122, 238, 222],
      gameState: "behind",
    });
    const [threat] = await app.calls("get_threat_recommendation");
    // Gold earned by the enemies' rule: 3/1/2 and 98 CS at 12:34.2.
    assert.deepEqual(threat.args, { role: "BOTTOM", enemyChampionId: 238, goldDiff: 3 * 300 + 2 * 150 + 98 * 20 + 1257 - 5200 });
    assert.equal((await app.calls("get_adaptive_recommendation")).length, 0, "no adaptive request without the model");
    assert.equal((await app.calls("get_threat_analysis"))[0].args.enemies[1].kills, 4);

    assert.equal(await text(app.page, ".build-reference-progress"), "1/6 items");
    assert.equal(await text(app.page, ".gold-amount"), "1,250g");
    assert.equal(await text(app.page, ".build-reference-gold .game-time"), "12:34");
    assert.equal(await text(app.page, ".my-position"), "Bottom");
    assert.equal(await text(app.page, ".next-item-card .item-name"), "Rapid Firecannon");
    assert.equal(await text(app.page, ".item-reasoning"), "Their Zed is 4/1/1 with 90 CS. Consider defensive options.");
    assert.equal(await text(app.page, ".threat-label"), "VS AD ASSASSIN");
    assert.equal(await text(app.page, ".threat-champion-name"), "(Zed)");
    assert.equal(await app.page.locator(".category-item").count(), 3);
    assert.deepEqual(await app.page.locator(".category-delta").allTextContents(), ["+3.1%", "-3.1%"]);
    assert.equal(await text(app.page, ".sample-size"), "Based on 12,345 games");
    assert.equal(await text(app.page, ".evidence-badge"), "HIGH CONFIDENCE");
    assert.equal(await text(app.page, ".comp-parts"), "3 AD • Healing");
    assert.equal(await text(app.page, ".dominant-badge"), "PHYSICAL");
    assert.equal(await text(app.page, ".threat-card.primary .cluster-badge"), "Lethality");
    assert.equal(await text(app.page, ".low-threats-label"), "Low Threat (1)");
    assert.equal(await app.page.locator(".build-slots .build-slot.filled").count(), 3);
    await app.close();
  });

  test("failures: ML text shown, threat card gone, adaptive falls back to the ML card", async () => {
    const app = await openApp({
      clock: 0,
      table: liveTable({
        check_adaptive_model_available: { value: true },
        get_adaptive_recommendation: { error: "Adaptive model not loaded. ONNX model file not found." },
        get_threat_recommendation: { error: "Threat recommender not available" },
      }),
    });
    await until(() => app.page.locator(".next-item-card").count(), "ML card");
    assert.equal(await app.page.locator(".threat-recommendation-card").count(), 0);
    await app.script({ get_ml_recommendation: { error: "Recommender failed" } });
    await app.page.clock.runFor(2000);
    await until(() => app.page.locator(".next-item-panel .error-message").count(), "ML error");
    assert.equal(await text(app.page, ".next-item-panel .error-message"), "Recommender failed");
    assert.equal(await app.page.locator(".next-item-card").count(), 1, "earlier result still shown");
    await app.close();
  });

  test("an unsupported mode shows the notice, Why mode shows the live why panel", async () => {
    const app = await openApp({ table: liveTable({ poll_live_game: { value: { ...connected(), gameMode: "PRACTICETOOL" } } }) });
    await until(() => app.page.locator(".mode-notice").count(), "notice");
    assert.equal(await text(app.page, ".mode-notice-title"), "Practice Tool");
    await app.script({ poll_live_game: { value: connected() } });
    await app.close();

    const why = await openApp({ table: liveTable() });
    await until(() => why.page.locator(".next-item-card").count(), "ML card");
    await why.page.getByRole("button", { name: "Why" }).click();
    await until(() => why.page.locator(".live-why-panel").count(), "why panel");
    assert.equal(await text(why.page, ".live-why-section.current-build .game-time"), "12:34");
    assert.equal(await text(why.page, ".gold-spent"), "1,250g available");
    assert.equal(await text(why.page, ".next-item-name"), "Infinity Edge");
    assert.equal(await text(why.page, ".kv-badge"), "+6.1% KV");
    assert.deepEqual(await why.page.locator(".matchup-item").allTextContents(), ["vs Darius+1.9%", "vs Jinx-3.1%"]);
    assert.equal(await why.page.locator(".threat-analysis-section").count(), 0);
    await why.close();
  });
});
