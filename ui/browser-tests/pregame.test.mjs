import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { inflateSync } from "node:zlib";
import { clientTable, closeBrowser, fx, member, openApp, text, until, withRecommendation } from "./harness.mjs";

after(closeBrowser);


describe("start-up", () => {
  test("asks the client check first, then the live check, data status and items", async () => {
    const app = await openApp();
    await until(async () => (await app.log()).length >= 4, "start-up calls");
    const cmds = (await app.log()).map((c) => c.cmd);
    assert.deepEqual(cmds.slice(0, 4), ["check_lcu_available", "check_live_game", "get_data_status", "get_all_items"]);
    assert.ok(!cmds.includes("connect_to_lcu"), "no connect without a lockfile");
    assert.equal(await text(app.page, ".status-badge"), "LCU Not Found");
    assert.ok(await app.page.getByRole("button", { name: "LCU Mode" }).isDisabled());
    // Defaults from the champion list.
    await until(() => app.page.locator(".champion-select-selected").count().then((n) => n === 6), "default picks");
    assert.equal(await text(app.page, ".ally-panel .champion-slot-name"), "Miss Fortune");
    assert.equal(await app.page.locator(".role-select select").inputValue(), "BOTTOM");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("shows the sync banner until items exist, and its failure text", async () => {
    const app = await openApp({
      table: { get_data_status: { value: { item_count: 0, ddragon_version: null } }, sync_items_meraki: { error: "HTTP request failed: error sending request" } },
    });
    assert.equal(await text(app.page, ".sync-banner-text"), "No items loaded");
    assert.ok(await app.page.getByRole("button", { name: "Generate" }).isDisabled());
    // Pickers are disabled: the defaults show without their clear buttons.
    await until(() => app.page.locator(".champion-select-selected").count().then((n) => n === 6), "default picks");
    assert.equal(await app.page.locator(".champion-select-clear").count(), 0);
    await app.page.getByRole("button", { name: "Sync Items" }).click();
    await until(async () => (await text(app.page, ".sync-banner-text")).startsWith("Sync failed"), "failure text");
    assert.equal(await text(app.page, ".sync-banner-text"), "Sync failed: HTTP request failed: error sending request");
    assert.deepEqual(await app.said(), ["Sync failed: HTTP request failed: error sending request"]);
    await app.script({ sync_items_meraki: { value: 310 }, get_data_status: { value: { item_count: 310, ddragon_version: "15.1.1" } } });
    await app.page.getByRole("button", { name: "Sync Items" }).click();
    await until(async () => (await app.page.locator(".sync-banner").count()) === 0, "banner gone");
    await app.close();
  });

  test("a first run's sync loads the items again: the Why table names them, a late start-up answer changes nothing", async () => {
    const app = await openApp({
      table: withRecommendation({
        get_data_status: { value: { item_count: 0, ddragon_version: null } },
        get_all_items: [{ hold: true }, { value: fx("items.json") }],
        sync_items_meraki: { error: "HTTP request failed: error sending request" },
      }),
    });
    await app.page.getByRole("button", { name: "Sync Items" }).click();
    await until(async () => (await text(app.page, ".sync-banner-text")).startsWith("Sync failed"), "failure text");
    assert.equal((await app.calls("get_all_items")).length, 1, "a failed sync loads nothing");
    await app.script({ sync_items_meraki: { value: 310 }, get_data_status: { value: { item_count: 310, ddragon_version: "15.1.1" } } });
    await app.page.getByRole("button", { name: "Sync Items" }).click();
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    assert.equal((await app.calls("get_all_items")).length, 2);
    await app.page.getByRole("button", { name: "Generate" }).click();
    await app.page.getByRole("button", { name: "Why" }).click();
    const names = app.page.locator(".why-table:not(.enemy-table) .item-name");
    // The last two are not in the catalogue.
    const expected = ["Infinity Edge", "Rapid Firecannon", "Bloodthirster", "Item 3036", "Item 3033"];
    await until(async () => (await names.allTextContents()).length === 5, "Why table");
    assert.deepEqual(await names.allTextContents(), expected);
    await app.release("get_all_items", { value: [] });
    // A round through Win mode gives the empty answer time to show.
    await app.page.getByRole("button", { name: "Win" }).click();
    await app.page.getByRole("button", { name: "Why" }).click();
    assert.deepEqual(await names.allTextContents(), expected);
    await app.close();
  });

  test("stays usable without the static-data service", async () => {
    const app = await openApp({ champions: false });
    await until(async () => (await app.calls("get_all_items")).length === 1, "start-up");
    const input = app.page.locator(".recommendations-panel .champion-select-input");
    await input.click();
    await input.fill("a");
    assert.equal(await app.page.locator(".champion-select-option").count(), 0);
    assert.equal(await text(app.page, ".champion-select-dropdown"), "No champion matches");
    assert.ok(await app.page.getByRole("button", { name: "Generate" }).isDisabled());
    assert.deepEqual(app.errors, []);
    await app.close();
  });
});

describe("manual recommendation", () => {
  test("Generate sends the picks, shows the Win cards and stores the result", async () => {
    const app = await openApp({ table: withRecommendation() });
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    await until(() => app.page.locator(".kv-banner-score").count(), "banner");
    const [call] = await app.calls("get_ml_recommendation");
    assert.deepEqual(call.args, {
      championId: 21,
      role: "BOTTOM",
      enemies: ["Darius", "LeeSin", "Syndra", "Jinx", "Nautilus"],
      currentItems: [],
    });
    assert.equal(await text(app.page, ".kv-banner-score"), "+6.1%");
    assert.equal(await text(app.page, ".confidence-label"), "Medium");
    // Boots upgrade takes slot 2 of the path.
    await until(() => app.page.locator(".build-item-name").first().textContent().then((t) => t === "Infinity Edge"), "items");
    const names = await app.page.locator(".build-item-name").allTextContents();
    assert.deepEqual(names.slice(0, 3), ["Infinity Edge", "Rapid Firecannon", "Berserker's Greaves"]);
    await app.page.locator(".build-item").first().hover();
    assert.equal(await text(app.page, ".build-item-tooltip:not([hidden]) .tooltip-cost"), "3,450g");
    assert.equal(await text(app.page, ".build-item-tooltip:not([hidden]) .tooltip-stats"), "65 AD | 25% Crit");
    assert.equal(await text(app.page, ".rune-winrate"), "52% WR");
    assert.match(await app.page.locator(".rune-winrate").getAttribute("class"), /good/);
    assert.match(await app.page.locator(".summoner-recommendation").getAttribute("title"), /^Flash \+ Heal\nWin Rate: 53% \(\+2\.0% vs 51% champ avg\)\nSample: 12,345 games/);
    const stored = JSON.parse(await app.page.evaluate(() => localStorage.getItem("korvane:lastRecommendation")));
    assert.equal(stored.championId, 21);
    assert.deepEqual(stored.enemies, ["Darius", "LeeSin", "Syndra", "Jinx", "Nautilus"]);
    await app.close();
  });

  test("a failed request shows the command's text", async () => {
    const app = await openApp({ table: { get_ml_recommendation: { error: "invalid args `role` for command `get_ml_recommendation`: bad" } } });
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    await until(() => app.page.locator(".error-message").count(), "error");
    assert.equal(await text(app.page, ".error-message"), "invalid args `role` for command `get_ml_recommendation`: bad");
    assert.equal(await app.page.locator(".kv-banner").count(), 0);
    await app.close();
  });

  test("imports the item set and the rune page, showing write failures", async () => {
    const app = await openApp({
      table: withRecommendation({ push_item_set: { error: "Not connected to League Client" }, push_rune_page: { value: null } }),
    });
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    await app.page.getByRole("button", { name: "Import Items" }).click();
    await until(() => app.page.locator(".import-error").count(), "item error");
    assert.equal(await text(app.page, ".import-error"), "Not connected to League Client");
    const [push] = await app.calls("push_item_set");
    assert.equal(push.args.itemSet.title, "Korvane - Bottom");
    assert.deepEqual(push.args.itemSet.associatedMaps, [11, 12]);
    assert.deepEqual(push.args.itemSet.blocks[0].items.map((i) => i.id), ["3031", "3094", "3006", "3072", "3036", "3033"]);
    await app.script({ push_item_set: { value: null } });
    await app.page.getByRole("button", { name: "Import Items" }).click();
    await until(() => app.page.getByRole("button", { name: "Imported!" }).count(), "imported");
    await app.page.getByRole("button", { name: "Import Runes" }).click();
    await until(async () => (await app.calls("push_rune_page")).length === 1, "rune push");
    assert.deepEqual((await app.calls("push_rune_page"))[0].args, {
      name: "Korvane Runes",
      primaryStyle: 8000,
      secondaryStyle: 8300,
      selections: [8008, 9111, 9104, 8014, 8304, 8345],
    });
    // The rune dialog's Apply sends the stat shards too; the overlay closes it.
    await app.page.locator(".rune-recommendation").click();
    assert.equal(await text(app.page, ".fallback-badge"), "Role fallback");
    await app.page.getByRole("button", { name: "Apply Runes" }).click();
    await until(() => app.page.getByRole("button", { name: "Applied!" }).count(), "applied");
    assert.deepEqual((await app.calls("push_rune_page"))[1].args.statShards, [5005, 5008, 5002]);
    await app.page.locator(".rune-popover").click();
    assert.equal(await app.page.locator(".rune-popover").count(), 1);
    await app.page.mouse.click(5, 5);
    assert.equal(await app.page.locator(".rune-popover").count(), 0);
    await app.close();
  });

  test("Why mode shows the full analysis with the picks", async () => {
    const app = await openApp({ table: withRecommendation() });
    await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
    await app.page.getByRole("button", { name: "Generate" }).click();
    await app.page.getByRole("button", { name: "Why" }).click();
    assert.equal(await text(app.page, ".why-subtitle"), "ADC • Full Analysis");
    assert.equal(await text(app.page, ".why-kv-value"), "+6.1%");
    const rows = app.page.locator(".why-table:not(.enemy-table) tbody tr:not(.matchup-row)");
    assert.equal(await rows.count(), 5);
    assert.equal(await rows.nth(4).locator(".slot-cell").textContent(), "#5");
    assert.deepEqual(await app.page.locator(".matchup-chip").allTextContents(), ["vs Darius: +1.9%", "vs Jinx: -3.1%"]);
    assert.equal(await text(app.page, ".enemy-summary"), "5 enemies analyzed");
    assert.deepEqual(await app.page.locator(".stat-card-value").allTextContents(), ["5,090", "51%", "+6.1%", "Apex Tier"]);
    assert.equal(await app.page.locator(".kv-banner").count(), 0);
    await app.close();
  });

  test("picker search is case-blind and caps the list at ten", async () => {
    const app = await openApp();
    await until(() => app.page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    await app.page.locator(".recommendations-panel .champion-select-clear").click();
    const input = app.page.locator(".recommendations-panel .champion-select-input");
    await input.click();
    await input.fill("IN");
    assert.deepEqual(await app.page.locator(".champion-select-option").allTextContents(), ["Jinx", "Lee Sin"]);
    await input.fill("");
    assert.equal(await app.page.locator(".champion-select-option").count(), 10);
    assert.equal(await app.page.locator(".champion-select-more").count(), 0);
    await app.page.locator(".champion-select-option", { hasText: "Kai'Sa" }).click();
    assert.equal(await text(app.page, ".ally-panel .champion-slot-name"), "Kai'Sa");
    assert.match(await app.page.locator(".ally-panel img").getAttribute("src"), /\/img\/champion\/Kaisa\.png$/);
    await app.close();
  });
});

/** The colour a row shows beside its text, read from a screenshot of that one pixel. */
async function rowBackground(page, row) {
  const box = await row.boundingBox();
  const png = await page.screenshot({ clip: { x: Math.round(box.x + 4), y: Math.round(box.y + box.height / 2), width: 1, height: 1 } });
  const data = [];
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at))
    if (png.toString("latin1", at + 4, at + 8) === "IDAT") data.push(png.subarray(at + 8, at + 8 + png.readUInt32BE(at)));
  // One scanline of one pixel: after its filter byte, whatever the filter, the pixel's own bytes.
  return [...inflateSync(Buffer.concat(data)).subarray(1, 4)];
}

/** The contrast ratio of two sRGB colours, from their relative luminance. */
function contrast(a, b) {
  const luminance = (rgb) =>
    rgb
      .map((c) => c / 255)
      .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
      .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

describe("champion picker from the keyboard", () => {
  /** The app with the "Your Champion" picker emptied; clearing leaves the focus in its input. */
  async function emptyPicker(options) {
    const app = await openApp(options);
    await until(() => app.page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    await app.page.getByRole("button", { name: "Clear Your champion: Miss Fortune" }).click();
    return { app, input: app.page.getByRole("combobox", { name: "Your champion" }) };
  }
  /** What a screen reader is told: the input's combobox states and the options of the list it controls. */
  const announced = (input) =>
    input.evaluate((el) => {
      const list = document.getElementById(el.getAttribute("aria-controls"));
      const active = el.getAttribute("aria-activedescendant");
      const options = list ? [...list.querySelectorAll('[role="option"]')] : [];
      return {
        expanded: el.getAttribute("aria-expanded"),
        list: list?.getAttribute("role") ?? null,
        options: options.map((o) => o.textContent),
        selected: options.filter((o) => o.getAttribute("aria-selected") === "true").map((o) => o.textContent),
        active: active && (document.getElementById(active)?.textContent ?? "no such element"),
      };
    });
  /** The highlighted option's name when the list's scroll box shows all of it, else null. */
  const seenHighlight = (page) =>
    page.evaluate(() => {
      const box = document.querySelector(".champion-select-dropdown")?.getBoundingClientRect();
      const option = document.querySelector(".champion-select-option.active");
      const r = option?.getBoundingClientRect();
      return r && r.top >= box.top && r.bottom <= box.bottom ? option.textContent : null;
    });
  const picked = (app) => text(app.page, ".ally-panel .champion-slot-name");
  const focused = (locator) => locator.evaluate((e) => e === document.activeElement);

  test("the option Enter picks is highlighted as the query changes, the arrows move on from it, the focus stays in the slot", async () => {
    const { app, input } = await emptyPicker();
    assert.ok(await focused(input), "clearing leaves the focus in the slot");
    await input.pressSequentially("ka");
    assert.deepEqual(await announced(input), { expanded: "true", list: "listbox", options: ["Kai'Sa"], selected: ["Kai'Sa"], active: "Kai'Sa" });
    await input.press("Enter");
    assert.equal(await picked(app), "Kai'Sa");
    assert.ok(await focused(app.page.getByRole("button", { name: "Clear Your champion: Kai'Sa" })), "the focus on the pick's clear button");

    // Cleared from the keyboard, then tabbed out and back into the empty picker: Enter picks nothing.
    await app.page.keyboard.press("Enter");
    assert.ok(await focused(input), "the focus back in the input");
    await input.press("Tab");
    await app.page.keyboard.press("Shift+Tab");
    assert.equal((await announced(input)).options.length, 10);
    assert.equal((await announced(input)).active, null);
    await input.press("Enter");
    assert.equal(await app.page.locator(".ally-panel .champion-slot").count(), 0, "nothing picked");

    await input.pressSequentially("in");
    const highlight = (name) => ({ expanded: "true", list: "listbox", options: ["Jinx", "Lee Sin"], selected: [name], active: name });
    // No name starts with "in" nor has a word that does: the first match, then on to the last, round to the first and back.
    assert.deepEqual(await announced(input), highlight("Jinx"));
    for (const [key, name] of [
      ["ArrowDown", "Lee Sin"],
      ["ArrowDown", "Jinx"],
      ["ArrowUp", "Lee Sin"],
    ]) {
      await input.press(key);
      assert.deepEqual(await announced(input), highlight(name), key);
    }
    assert.deepEqual(await app.page.locator(".champion-select-option.active").allTextContents(), ["Lee Sin"]);
    await input.press("Enter");
    assert.equal(await picked(app), "Lee Sin");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("with a full-size list of the real names' shapes Enter picks the name typed, which the list shows highlighted", async () => {
    const { app, input } = await emptyPicker({ champions: "champions-169.json" });
    for (const [query, name] of [
      ["Vi", "Vi"],
      ["ka", "Kai'Sa"],
      ["kal", "Kalista"],
      ["ren", "Renata Glasc"],
      ["sh", "Shoran"],
      ["ma", "Maldrek"],
      ["yi", "Master Yi"],
      // Equal but for case, spaces and punctuation, though no name contains the query.
      ["kaisa", "Kai'Sa"],
      ["nunu willump", "Nunu & Willump"],
      // The 25th match: shown in the tenth place, scrolled to.
      ["s", "Sabrex"],
    ]) {
      await input.pressSequentially(query);
      assert.equal(await seenHighlight(app.page), name, query);
      assert.equal((await announced(input)).active, name, query);
      await input.press("Enter");
      assert.equal(await picked(app), name, query);
      await app.page.keyboard.press("Enter");
      assert.ok(await focused(input), "cleared, back in the input: " + query);
    }
    await input.pressSequentially("s");
    const { options } = await announced(input);
    assert.deepEqual([options.length, options.at(-1)], [10, "Sabrex"]);
    assert.equal(await text(app.page, ".champion-select-more"), "+30 more...");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("each picker, its list and its clear button say their slot", async () => {
    const app = await openApp();
    await until(() => app.page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    const slots = ["Your champion", "Top", "Jungle", "Mid", "Bottom", "Support"];
    const picks = ["Miss Fortune", "Darius", "Lee Sin", "Syndra", "Jinx", "Nautilus"];
    for (const [i, slot] of slots.entries()) await app.page.getByRole("button", { name: `Clear ${slot}: ${picks[i]}`, exact: true }).click();
    for (const slot of slots) assert.equal(await app.page.getByRole("combobox", { name: slot, exact: true }).count(), 1, slot);
    await app.page.getByRole("combobox", { name: "Support", exact: true }).click();
    assert.equal(await app.page.getByRole("listbox", { name: "Champions for Support", exact: true }).count(), 1);
    await app.close();
  });

  test("Escape closes the list and keeps the query, Tab closes it and leaves the field, a click picks what it clicks", async () => {
    const { app, input } = await emptyPicker();
    await input.pressSequentially("ka");
    await input.press("Tab");
    assert.ok(await focused(app.page.locator(".role-select select")), "focus on the role");
    assert.equal(await input.inputValue(), "ka", "Tab picks nothing");
    assert.equal(await app.page.locator(".champion-select-dropdown").count(), 0);

    await input.fill("");
    await input.pressSequentially("a");
    await input.press("ArrowDown");
    assert.equal((await announced(input)).active, "Darius", "on from the highlighted Aatrox");
    await input.press("Escape");
    assert.deepEqual(await announced(input), { expanded: "false", list: null, options: [], selected: [], active: null });
    assert.equal(await input.inputValue(), "a");
    await input.press("Enter");
    assert.equal(await input.inputValue(), "a", "Enter on a closed list picks nothing");
    // ArrowDown opens it again, on the option Enter picks.
    await input.press("ArrowDown");
    assert.deepEqual(await announced(input), {
      expanded: "true",
      list: "listbox",
      options: ["Aatrox", "Darius", "Kai'Sa", "Nautilus", "Syndra"],
      selected: ["Aatrox"],
      active: "Aatrox",
    });
    // The mouse is blind to the keyboard's highlight.
    await input.press("ArrowDown");
    await app.page.locator(".champion-select-option", { hasText: "Syndra" }).click();
    assert.equal(await picked(app), "Syndra");
    assert.ok(await focused(app.page.getByRole("button", { name: "Clear Your champion: Syndra" })), "the focus stays in the slot");

    // Cleared, the slot keeps the focus with its list closed; opened, the list covers the next slot, whose clear button Tab reaches.
    await app.page.getByRole("button", { name: "Clear Top: Darius" }).click();
    const top = app.page.getByRole("combobox", { name: "Top" });
    assert.ok(await focused(top));
    assert.equal(await app.page.locator(".champion-select-dropdown").count(), 0);
    await top.click();
    assert.equal(await app.page.locator(".champion-select-dropdown").count(), 1);
    await app.page.keyboard.press("Tab");
    assert.equal(await app.page.locator(".champion-select-dropdown").count(), 0);
    assert.ok(await focused(app.page.getByRole("button", { name: "Clear Jungle: Lee Sin" })));
    await app.close();
  });

  test("a query that matches no champion says so; a blank one picks nothing, as an empty one", async () => {
    const { app, input } = await emptyPicker({ champions: "champions-169.json" });
    for (const query of ["mf", "j4", "   "]) {
      await input.fill(query);
      assert.equal(await text(app.page, ".champion-select-dropdown"), "No champion matches", JSON.stringify(query));
      assert.deepEqual(await announced(input), { expanded: "false", list: null, options: [], selected: [], active: null }, JSON.stringify(query));
    }
    // One blank matches the names with one, none of them highlighted.
    await input.fill(" ");
    assert.ok((await announced(input)).options.length > 0);
    assert.equal((await announced(input)).active, null);
    await input.press("Enter");
    assert.equal(await app.page.locator(".ally-panel .champion-slot").count(), 0, "nothing picked");
    assert.equal(await input.inputValue(), " ");
    await app.close();
  });

  test("the option Enter picks stands out from the other rows at 3:1 or more; where nothing composites the list is opaque", async () => {
    const { app, input } = await emptyPicker();
    await app.page.mouse.move(0, 0);
    await input.pressSequentially("a");
    const rows = app.page.locator(".champion-select-option");
    assert.equal(await app.page.locator(".champion-select-option.active").textContent(), "Aatrox");
    const list = app.page.locator(".champion-select-dropdown");
    for (const [compositing, background] of [
      [true, "rgba(20, 20, 30, 0.95)"],
      [false, "rgb(20, 20, 30)"],
    ]) {
      if (!compositing) await app.page.evaluate(() => document.documentElement.classList.add("no-compositing"));
      assert.equal(await list.evaluate((e) => getComputedStyle(e).backgroundColor), background);
      const [active, other] = [await rowBackground(app.page, rows.nth(0)), await rowBackground(app.page, rows.nth(1))];
      const ratio = contrast(active, other);
      assert.ok(ratio >= 3, `${ratio.toFixed(2)}:1 between ${active} and ${other}, compositing: ${compositing}`);
    }
    await app.close();
  });

  test("keys an input method takes while composing leave the list alone", async () => {
    const { app, input } = await emptyPicker();
    await input.pressSequentially("k");
    const ime = await app.context.newCDPSession(app.page);
    await ime.send("Input.imeSetComposition", { text: "a", selectionStart: 1, selectionEnd: 1 });
    const before = await announced(input);
    assert.equal(before.active, "Kai'Sa");
    for (const key of ["ArrowDown", "Enter", "Escape"]) {
      await app.page.keyboard.press(key);
      assert.deepEqual(await announced(input), before, key);
    }
    await ime.send("Input.insertText", { text: "a" });
    await input.press("Enter");
    assert.equal(await picked(app), "Kai'Sa");
    await app.close();
  });
});

describe("League-client mode", () => {
  const select = (phase, enemies) => ({
    status: "connected",
    inChampSelect: true,
    myChampion: member(21, true, "BOTTOM"),
    myRole: "BOTTOM",
    allies: [member(64, true, "JUNGLE"), member(0, false, null)],
    enemies,
    phase,
  });

  test("switches to the client on the first connected check and polls champion select every 1,500 ms", async () => {
    const app = await openApp({
      clock: 0,
      paused: true,
      table: clientTable(select("finalizing", [member(122, true, "TOP"), member(238, false)]), withRecommendation()),
    });
    await until(() => app.page.locator(".champ-select-tracker").count(), "tracker");
    assert.equal(await text(app.page, ".status-badge"), "LCU Connected");
    assert.equal(await text(app.page, ".phase-label"), "PICKS 2");
    assert.equal(await text(app.page, ".enemy-team-section h4"), "Enemy Team (1/5)");
    assert.equal(await text(app.page, ".tracker-status"), "Waiting for enemy picks... (1/5)");
    // Allies sort by role; the unassigned one comes last and shows as picking.
    assert.deepEqual(await app.page.locator(".ally-panel .champion-slot-name").allTextContents(), ["Lee Sin", "Miss Fortune", "Picking..."]);
    assert.deepEqual(await app.page.locator(".enemy-panel .champion-slot-role").allTextContents(), ["Top", "Enemy 2", "Enemy 3", "Enemy 4", "Enemy 5"]);
    const before = (await app.calls("poll_champ_select")).length;
    await app.page.clock.runFor(1500 * 4);
    await until(async () => (await app.calls("poll_champ_select")).length >= before + 4, "four more polls");
    const times = (await app.calls("poll_champ_select")).map((c) => c.t);
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    assert.deepEqual(gaps, [1500, 1500, 1500, 1500], "polls 1,500 ms apart");
    assert.equal((await app.calls("get_ml_recommendation")).length, 0, "no request before all picks lock");

    const five = [122, 64, 134, 999, 111].map((id) => member(id, true));
    await app.script({ poll_champ_select: { value: select("complete", five) } });
    await app.page.clock.runFor(1500);
    await until(async () => (await app.calls("get_ml_recommendation")).length, "auto request");
    const [call] = await app.calls("get_ml_recommendation");
    assert.deepEqual(call.args, { championId: 21, role: "BOTTOM", enemies: ["Darius", "LeeSin", "Syndra", "999", "Nautilus"], currentItems: [] });
    await until(() => app.page.locator(".kv-banner-score").count(), "result");
    assert.equal(await text(app.page, ".ready-message"), "All picks complete! Generating recommendations...");
    await app.page.clock.runFor(1500);
    await until(async () => (await app.calls("get_ml_recommendation")).length >= 2, "repeats with the next poll");
    assert.ok((await app.calls("poll_live_game")).length >= 1, "live polling starts at complete");
    await app.close();
  });

  test("the user's choice of Manual Mode is kept", async () => {
    const app = await openApp({
      clock: 0,
      table: clientTable({ status: "not_in_champ_select", inChampSelect: false, myChampion: null, myRole: null, allies: [], enemies: [], phase: "none" }),
    });
    await until(() => app.page.locator(".waiting-message").count(), "waiting for champion select");
    assert.equal(await text(app.page, ".waiting-message .help-text"), "Not detecting your lobby? Try Manual Mode or restart Korvane.");
    await app.page.getByRole("button", { name: "Manual Mode" }).click();
    await app.page.clock.runFor(5000 * 2);
    await until(async () => (await app.calls("connect_to_lcu")).length >= 3, "checks go on");
    assert.match(await app.page.getByRole("button", { name: "Manual Mode" }).getAttribute("class"), /active/);
    assert.equal(await app.page.locator(".champion-select-input, .champion-select-selected").count() > 0, true);
    await app.close();
  });
});
