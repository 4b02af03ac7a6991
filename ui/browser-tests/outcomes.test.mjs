// What the player hears and keeps: the focus on a button that works, each outcome said once, the newest answer.
import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { adaptiveAnswer, clientTable, completeSelect, closeBrowser, fx, liveTable, openApp, text, until, withRecommendation } from "./harness.mjs";

after(closeBrowser);

const focused = (page) => page.evaluate(() => document.activeElement?.textContent ?? null);
const saidWith = async (app, prefix) => (await app.said()).filter((t) => t.startsWith(prefix));

describe("the buttons that write keep the focus", () => {
  test("Import Items and Import Runes: held while they work and once done, the focus stays; each press says its outcome, a repeat too", async () => {
    const failed = { error: "Not connected to League Client" };
    const app = await openApp({
      table: withRecommendation({ push_item_set: [failed, failed, { hold: true }], push_rune_page: [failed, failed, { hold: true }] }),
    });
    const { page } = app;
    await until(() => page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await page.getByRole("button", { name: "Generate" }).click();
    for (const [name, cmd] of [
      ["Import Items", "push_item_set"],
      ["Import Runes", "push_rune_page"],
    ]) {
      const button = page.locator(".import-btn", { hasText: name });
      await button.focus();
      const before = (await saidWith(app, "Not connected")).length;
      for (const n of [before + 1, before + 2]) {
        await page.keyboard.press("Enter");
        await until(async () => (await saidWith(app, "Not connected")).length === n, `${name}: failure ${n} said`);
      }
      await page.keyboard.press("Enter");
      await until(() => page.getByRole("button", { name: "Importing..." }).count(), name + " working");
      assert.equal(await focused(page), "Importing...");
      assert.equal(await page.getByRole("button", { name: "Importing..." }).getAttribute("aria-disabled"), "true");
      await page.keyboard.press("Enter");
      await app.release(cmd, { value: null });
      await until(async () => (await focused(page)) === "Imported!", name + " done, focus kept");
      await page.keyboard.press("Enter");
      await page.keyboard.press("Space");
      assert.equal((await app.calls(cmd)).length, 3, name + ": no press taken while working or once done");
      assert.equal(await page.locator(".import-btn", { hasText: "Imported!" }).first().getAttribute("aria-disabled"), "true");
    }
    assert.deepEqual(await saidWith(app, "Imported!"), ["Imported!", "Imported!"]);
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Generate: held while it works, the focus stays; each press says its outcome, an equal build or failure too", async () => {
    const app = await openApp({ table: withRecommendation({ get_ml_recommendation: { hold: true } }) });
    const { page } = app;
    const generate = page.locator(".generate-btn");
    await until(() => generate.isEnabled(), "Generate enabled");
    await generate.focus();
    const outcomes = [];
    for (const [answer, said] of [
      [{ value: fx("recommendation.json") }, "New build: Infinity Edge, Rapid Firecannon, Berserker's Greaves, Bloodthirster, Item 3036, Item 3033"],
      [{ value: fx("recommendation.json") }, "New build: Infinity Edge, Rapid Firecannon, Berserker's Greaves, Bloodthirster, Item 3036, Item 3033"],
      [{ error: "Recommender failed" }, "Recommender failed"],
      [{ error: "Recommender failed" }, "Recommender failed"],
    ]) {
      const asked = (await app.calls("get_ml_recommendation")).length;
      await page.keyboard.press("Enter");
      await until(async () => (await focused(page)) === "...", "working, the focus kept");
      assert.equal(await generate.getAttribute("aria-disabled"), "true");
      assert.equal(await generate.getAttribute("disabled"), null);
      await page.keyboard.press("Enter");
      assert.equal((await app.calls("get_ml_recommendation")).length, asked + 1, "no press taken while working");
      await app.release("get_ml_recommendation", answer);
      outcomes.push(said);
      await until(async () => (await app.said()).length === outcomes.length, said);
      assert.equal(await focused(page), "Generate");
    }
    assert.deepEqual(await app.said(), outcomes);
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Sync Items: held while it works, the focus stays, then goes to the tab when the banner goes; each failure is said, a repeat too", async () => {
    const failed = { error: "HTTP request failed: error sending request" };
    const app = await openApp({
      table: { get_data_status: { value: { item_count: 0, ddragon_version: null } }, sync_items_meraki: [failed, failed, { hold: true }] },
    });
    const { page } = app;
    await page.getByRole("button", { name: "Sync Items" }).focus();
    for (const n of [1, 2]) {
      await page.keyboard.press("Enter");
      await until(async () => (await saidWith(app, "Sync failed")).length === n, `failure ${n} said`);
    }
    await page.keyboard.press("Enter");
    await until(() => page.getByRole("button", { name: "Syncing..." }).count(), "syncing");
    assert.equal(await focused(page), "Syncing...");
    await page.keyboard.press("Enter");
    assert.equal((await app.calls("sync_items_meraki")).length, 3);
    // Done, the banner goes; the focus goes to the tab on show.
    await app.script({ get_data_status: { value: { item_count: 310, ddragon_version: "15.1.1" } } });
    await app.release("sync_items_meraki", { value: 310 });
    await until(async () => (await page.locator(".sync-banner").count()) === 0, "banner gone");
    assert.equal(await page.evaluate(() => document.activeElement?.id), "tab-pregame");
    await until(async () => (await app.said()).at(-1) === "Items synced", "the success said");
    await app.close();
  });
});

describe("each outcome said once", () => {
  const adaptive = adaptiveAnswer([3072, 0.2]);

  test("a game's start says the next item once, for the card that stays: the adaptive one, or the model's when the adaptive model fails", async () => {
    for (const [answer, card, said] of [
      [{ value: adaptive }, ".adaptive-recommendation-card", "Next item: Bloodthirster"],
      [{ error: "inference failed" }, ".next-item-card", "Next item: Rapid Firecannon"],
    ]) {
      const app = await openApp({
        clock: 0,
        table: liveTable({ check_adaptive_model_available: { value: true }, get_adaptive_recommendation: { hold: true } }),
      });
      // The model's card is up while the adaptive answer is out, and says nothing.
      await until(() => app.page.locator(".next-item-card").count(), "the model's card");
      await until(async () => (await saidWith(app, "Primary threat")).length, "the threat said");
      assert.deepEqual(await saidWith(app, "Next item"), []);
      await app.release("get_adaptive_recommendation", answer);
      await until(() => app.page.locator(card).count(), card);
      await until(async () => (await saidWith(app, "Next item")).length, "the next item said");
      // Later polls with equal answers say nothing more.
      await app.script({ get_adaptive_recommendation: answer });
      const asked = (await app.calls("get_adaptive_recommendation")).length;
      await app.page.clock.runFor(5000 * 2);
      await until(async () => (await app.calls("get_adaptive_recommendation")).length >= asked + 2, "two more polls");
      assert.deepEqual(await saidWith(app, "Next item"), [said]);
      await app.close();
    }
  });

  test("a game's start says the next item once when the adaptive model's check answers late: the adaptive card's, or the model's when there is none", async () => {
    for (const [available, card, said] of [
      [true, ".adaptive-recommendation-card", "Next item: Bloodthirster"],
      [false, ".next-item-card", "Next item: Rapid Firecannon"],
    ]) {
      const app = await openApp({
        table: liveTable({ check_adaptive_model_available: { hold: true }, get_adaptive_recommendation: { value: adaptive } }),
      });
      // The model's card is up while the check is out, and says nothing.
      await until(() => app.page.locator(".next-item-card").count(), "the model's card");
      await until(async () => (await saidWith(app, "Primary threat")).length, "the threat said");
      assert.deepEqual(await saidWith(app, "Next item"), []);
      await app.release("check_adaptive_model_available", { value: available });
      await until(() => app.page.locator(card).count(), card);
      await until(async () => (await saidWith(app, "Next item")).length, "the next item said");
      assert.deepEqual(await saidWith(app, "Next item"), [said]);
      await app.close();
    }
  });

  test("a query that matches no champion says so each time it starts to match none, and describes the field", async () => {
    const app = await openApp();
    const { page } = app;
    await until(() => page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    await page.getByRole("button", { name: "Clear Top: Darius" }).click();
    const input = page.getByRole("combobox", { name: "Top" });
    for (const [query, times] of [
      ["zz", 1],
      ["zzq", 1],
      ["a", 1],
      ["zq", 2],
    ]) {
      await input.fill(query);
      await until(async () => (await saidWith(app, "No champion")).length === times, `${query}: said ${times}`);
      const none = query !== "a";
      assert.equal(await input.getAttribute("aria-describedby").then((id) => !!id), none, query);
      if (none) assert.equal(await page.locator("#" + CSS_escape(await input.getAttribute("aria-describedby"))).textContent(), "No champion matches");
    }
    assert.deepEqual(await saidWith(app, "No champion"), ["No champion matches", "No champion matches"]);
    await app.close();
  });

  test("the status region lets each line go a few seconds after it was said, never at the next line", async () => {
    const app = await openApp({ clock: 0, paused: true, table: liveTable() });
    const lines = () => app.page.getByRole("status").locator("p").allTextContents();
    await until(async () => (await saidWith(app, "Primary threat")).length && (await saidWith(app, "Next item")).length, "two texts said together");
    const before = (await lines()).length;
    // More texts at once: none pushes an earlier one out.
    const failed = { error: "Not connected to League Client" };
    await app.script({ ...withRecommendation(), push_item_set: failed, push_rune_page: failed });
    await app.page.getByRole("tab", { name: "Pre-Game" }).click();
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    for (const [i, name] of ["Import Items", "Import Runes", "Import Items"].entries()) {
      await app.page.getByRole("button", { name }).click();
      await until(async () => (await saidWith(app, "Not connected")).length === i + 1, name);
    }
    assert.equal((await lines()).length, before + 4);
    assert.ok((await lines()).includes("Primary threat: Zed"));
    await app.page.clock.runFor(4900);
    assert.equal((await lines()).length, before + 4);
    await app.page.clock.runFor(100);
    await until(async () => (await lines()).length === 0, "every line gone");
    await app.close();
  });
});

describe("the newest answer wins", () => {
  test("League-client mode: a build answering late never replaces a newer one", async () => {
    const newer = fx("recommendation.json");
    const older = { ...newer, recommendations: newer.recommendations.slice(1) };
    const app = await openApp({ table: clientTable(completeSelect, withRecommendation({ get_ml_recommendation: [{ hold: true }, { value: newer }] })) });
    const first = () => text(app.page, ".build-item-name");
    await until(async () => (await app.calls("get_ml_recommendation")).length >= 2, "asked again");
    await until(() => app.page.locator(".build-item-name").count(), "the newer build");
    assert.equal(await first(), "Infinity Edge");
    await app.release("get_ml_recommendation", { value: older });
    const asked = (await app.calls("get_ml_recommendation")).length;
    await until(async () => (await app.calls("get_ml_recommendation")).length >= asked + 1, "a poll after the late answer");
    assert.equal(await first(), "Infinity Edge");
    assert.deepEqual(await saidWith(app, "New build"), [
      "New build: Infinity Edge, Rapid Firecannon, Berserker's Greaves, Bloodthirster, Item 3036, Item 3033",
    ]);
    await app.close();
  });

  test("League-client mode: Imported! stays while the build asked again is equal; a different build offers both imports again", async () => {
    const build = fx("recommendation.json");
    const app = await openApp({
      table: clientTable(completeSelect, withRecommendation({ push_item_set: { value: null }, push_rune_page: { value: null } })),
    });
    const { page } = app;
    const labels = () => page.locator(".import-btn").allTextContents();
    await page.getByRole("button", { name: "Import Items" }).click();
    await page.getByRole("button", { name: "Import Runes" }).click();
    await until(async () => (await labels()).join() === "Imported!,Imported!", "both imported");
    const asked = (await app.calls("get_ml_recommendation")).length;
    await until(async () => (await app.calls("get_ml_recommendation")).length >= asked + 3, "three equal answers");
    assert.deepEqual(await labels(), ["Imported!", "Imported!"]);
    await app.script({ get_ml_recommendation: { value: { ...build, recommendations: build.recommendations.slice(1) } } });
    await until(async () => (await labels()).join() === "Import Items,Import Runes", "both offered again");
    await app.close();
  });
});

/** CSS.escape for the ids React makes (they hold colons). */
function CSS_escape(id) {
  return id.replace(/[^a-zA-Z0-9_-]/g, (c) => "\\" + c);
}
