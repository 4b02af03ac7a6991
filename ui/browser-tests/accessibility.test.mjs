import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { adaptiveAnswer, clientTable, completeSelect, closeBrowser, fx, liveTable, openApp, until, withRecommendation } from "./harness.mjs";

after(closeBrowser);

// The recommendation's path; the last two are not in the catalogue.
const NEW_BUILD = "New build: Infinity Edge, Rapid Firecannon, Berserker's Greaves, Bloodthirster, Item 3036, Item 3033";

describe("names and states", () => {
  test("the tabs say which is selected and name their panel, the toggles which is pressed, the drop-down its role", async () => {
    const app = await openApp({ table: { get_last_match: { value: null } } });
    const { page } = app;
    await until(() => page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    assert.equal(
      await page.locator(".app-header").ariaSnapshot(),
      [
        '- heading "Korvane" [level=1]',
        "- tablist:",
        '  - tab "Pre-Game" [selected]',
        '  - tab "Live Game"',
        '  - tab "Post-Game"',
        '- button "Win" [pressed]',
        '- button "Why"',
        "- text: LCU Not Found",
        '- button "LCU Mode" [disabled]',
        '- button "Manual Mode" [pressed]',
      ].join("\n"),
    );
    assert.equal(await page.getByRole("combobox", { name: "Role" }).inputValue(), "BOTTOM");

    const pressed = (names) => Promise.all(names.map((name) => page.getByRole("button", { name, exact: true }).getAttribute("aria-pressed")));
    assert.deepEqual(await pressed(["Win", "Why", "LCU Mode", "Manual Mode"]), ["true", "false", "false", "true"]);
    await page.getByRole("button", { name: "Why" }).click();
    assert.deepEqual(await pressed(["Win", "Why"]), ["false", "true"]);

    // The selected tab controls the one panel, which bears its name; the views that fill the window's height still do.
    const tabs = () => page.getByRole("tab").evaluateAll((els) => els.map((e) => [e.textContent, e.getAttribute("aria-selected"), e.getAttribute("aria-controls")]));
    const panel = page.getByRole("tabpanel");
    const gapBelow = (selector) =>
      page.evaluate((sel) => {
        const main = document.querySelector("main");
        return main.getBoundingClientRect().bottom - parseFloat(getComputedStyle(main).paddingBottom) - document.querySelector(sel).getBoundingClientRect().bottom;
      }, selector);
    for (const [name, shown, fills] of [
      ["Post-Game", ".postgame-screen", true],
      ["Live Game", ".waiting-message", false],
      ["Pre-Game", ".pregame-layout", true],
    ]) {
      await page.getByRole("tab", { name }).click();
      const id = await panel.getAttribute("id");
      assert.deepEqual(
        await tabs(),
        ["Pre-Game", "Live Game", "Post-Game"].map((t) => (t === name ? [t, "true", id] : [t, "false", null])),
        name,
      );
      assert.equal(await page.getByRole("tabpanel", { name }).locator(shown).count(), 1, name);
      if (fills) assert.ok(Math.abs(await gapBelow(shown)) < 1, name + " fills the window's height");
    }

    // The status region takes no room on the page; a screen reader reads each new line of it alone, when it is idle.
    const region = await page.getByRole("status").boundingBox();
    assert.ok(region.width <= 1 && region.height <= 1, JSON.stringify(region));
    const { nodes } = await (await app.context.newCDPSession(page)).send("Accessibility.getFullAXTree");
    const live = nodes.find((n) => n.role?.value === "status").properties.map((p) => [p.name, p.value.value]);
    assert.deepEqual(Object.fromEntries(live), { live: "polite", atomic: false, relevant: "additions text" });
    assert.deepEqual(await app.said(), []);
    await app.close();
  });

  test("League-client mode: LCU Mode pressed; the build asked again at each poll is said once", async () => {
    const app = await openApp({
      clock: 0,
      paused: true,
      table: clientTable(completeSelect, withRecommendation()),
    });
    await until(async () => (await app.said()).length, "the build said");
    assert.deepEqual(
      await Promise.all(["LCU Mode", "Manual Mode"].map((name) => app.page.getByRole("button", { name }).getAttribute("aria-pressed"))),
      ["true", "false"],
    );
    const asked = (await app.calls("get_ml_recommendation")).length;
    await app.page.clock.runFor(1500 * 3);
    await until(async () => (await app.calls("get_ml_recommendation")).length >= asked + 3, "three more requests");
    assert.deepEqual(await app.said(), [NEW_BUILD]);
    await app.close();
  });
});

describe("announcements", () => {
  test("Pre-Game: a new build, each import, each failure, once", async () => {
    const app = await openApp({
      table: withRecommendation({
        push_item_set: [{ error: "Not connected to League Client" }, { value: null }],
        push_rune_page: [{ error: "Rune page rejected" }, { value: null }, { error: "Rune page limit reached" }],
      }),
    });
    const { page } = app;
    const saidNext = async (text) => {
      await until(async () => (await app.said()).at(-1) === text, text);
    };
    await until(() => page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await page.getByRole("button", { name: "Generate" }).click();
    await saidNext(NEW_BUILD);
    for (const [button, text] of [
      ["Import Items", "Not connected to League Client"],
      ["Import Items", "Imported!"],
      ["Import Runes", "Rune page rejected"],
      ["Import Runes", "Imported!"],
    ]) {
      await page.getByRole("button", { name: button }).click();
      await saidNext(text);
    }
    await page.locator(".rune-recommendation").click();
    await page.getByRole("button", { name: "Apply Runes" }).click();
    await saidNext("Rune page limit reached");
    await page.locator(".close-btn").click();

    await app.script({ get_ml_recommendation: { error: "Recommender failed" } });
    await page.getByRole("button", { name: "Generate" }).click();
    await saidNext("Recommender failed");
    assert.deepEqual(await app.said(), [
      NEW_BUILD,
      "Not connected to League Client",
      "Imported!",
      "Rune page rejected",
      "Imported!",
      "Rune page limit reached",
      "Recommender failed",
    ]);
    await app.close();
  });

  test("Live Game: the next item and the primary threat once, again as they change; a request failing at every poll once", async () => {
    const app = await openApp({ clock: 0, table: liveTable() });
    const state = fx("live-state.json");
    const analysis = fx("threat-analysis.json");
    const polled = async (n) => {
      const asked = (await app.calls("get_threat_analysis")).length;
      await app.page.clock.runFor(5000 * n);
      await until(async () => (await app.calls("get_threat_analysis")).length >= asked + n, n + " more polls");
    };
    const sorted = async () => [...(await app.said())].sort();
    await until(async () => (await app.said()).length === 2, "two texts");
    assert.deepEqual(await sorted(), ["Next item: Rapid Firecannon", "Primary threat: Zed"]);
    await polled(2);
    assert.equal((await app.said()).length, 2, "equal answers say nothing");

    // Rapid Firecannon bought; Jinx now the greater threat.
    await app.script({
      poll_live_game: { value: { ...state, myItems: [3031, 3094, 0, 0, 0, 0] } },
      get_threat_analysis: { value: { ...analysis, primary: analysis.secondary[0], secondary: [analysis.primary] } },
    });
    await polled(2);
    assert.deepEqual((await app.said()).slice(2).sort(), ["Next item: Bloodthirster", "Primary threat: Jinx"]);

    await app.script({ get_ml_recommendation: { error: "Recommender failed" } });
    await polled(3);
    assert.deepEqual((await app.said()).slice(4), ["Recommender failed"]);

    // The Why panel names its own next item.
    await app.page.getByRole("button", { name: "Why" }).click();
    await until(async () => (await app.said()).length === 6, "the Why panel's text");
    assert.equal((await app.said()).at(-1), "Next item: Infinity Edge");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Live Game: the adaptive card's next item by its name", async () => {
    const app = await openApp({
      table: liveTable({
        check_adaptive_model_available: { value: true },
        get_adaptive_recommendation: { value: adaptiveAnswer([3031, 0.2], [3072, 0.1]) },
      }),
    });
    await until(() => app.page.locator(".adaptive-recommendation-card").count(), "adaptive card");
    await until(async () => (await app.said()).includes("Next item: Bloodthirster"), "the owned Infinity Edge passed over");
    await app.close();
  });
});
