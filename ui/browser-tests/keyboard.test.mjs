import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { clientTable, closeBrowser, completeSelect, fx, liveTable, openApp, until, withRecommendation } from "./harness.mjs";

after(closeBrowser);

const CARD = "Rune Page: Lethal Tempo, 52% WR";

/** What has the focus: "body" when nothing does, "panel" for the tab panel itself, else the element's name. */
const focused = (page) =>
  page.evaluate(() => {
    const a = document.activeElement;
    if (!a || a === document.body) return "body";
    if (a.getAttribute("role") === "tabpanel") return "panel";
    return a.getAttribute("aria-label") ?? a.textContent.trim();
  });
const focusInPanel = (page) => page.evaluate(() => document.getElementById("tab-panel").contains(document.activeElement));
/** Waits until the panel is in the Tab order itself exactly when `itself`. */
const panelTakesFocus = (page, itself) =>
  until(async () => ((await page.getByRole("tabpanel").getAttribute("tabindex")) === "0") === itself, `the panel ${itself ? "in" : "out of"} the Tab order`);

async function generated(app) {
  const generate = app.page.getByRole("button", { name: "Generate" });
  await until(() => generate.isEnabled(), "Generate enabled");
  await generate.click();
  await app.page.locator(".rune-recommendation").waitFor();
}

/** The nodes of the accessibility tree the browser gives assistive technology, with each node's ancestors. */
async function axTree(app) {
  const { nodes } = await (await app.context.newCDPSession(app.page)).send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const ancestors = (n) => {
    const up = [];
    for (let p = byId.get(n.parentId); p; p = byId.get(p.parentId)) up.push(p);
    return up;
  };
  return { nodes, ancestors };
}

/** The colour of the window's pixel at x, y. */
async function pixel(page, x, y) {
  const png = (await page.screenshot({ clip: { x, y, width: 1, height: 1 } })).toString("base64");
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = new OffscreenCanvas(1, 1);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, png);
}

describe("the rune dialog", () => {
  test("Tab reaches the card, Enter and Space open a modal dialog that keeps the focus; Escape, x and the overlay close it, the focus back on the card", async () => {
    const app = await openApp({ table: withRecommendation() });
    const { page } = app;
    await generated(app);
    const card = page.getByRole("button", { name: CARD });
    assert.equal(await card.getAttribute("title"), "Lethal Tempo - Click for details");

    await page.getByRole("button", { name: "Generate" }).focus();
    const passed = [];
    while ((await focused(page)) !== CARD && passed.length < 10) {
      await page.keyboard.press("Tab");
      passed.push(await focused(page));
    }
    assert.equal(passed.at(-1), CARD, "Tab from Generate: " + passed.join(", "));

    const dialog = page.getByRole("dialog", { name: "Rune Page" });
    const picks = page.locator(".champion-select-clear");
    const darius = page.locator('[aria-label="Clear Top: Darius"]');
    const closers = {
      Escape: () => page.keyboard.press("Escape"),
      // Closed by the platform (as Escape does), it shows nothing from then on, before the card lets it go.
      "the platform": async () => assert.equal(await dialog.evaluate((d) => (d.close(), getComputedStyle(d).display)), "none"),
      x: () => page.keyboard.press("Enter"),
      // A click behind the dialog, on a control there, closes the dialog and does nothing else.
      overlay: async () => {
        const behind = await darius.boundingBox();
        await page.mouse.click(behind.x + behind.width / 2, behind.y + behind.height / 2);
      },
    };
    for (const opener of ["Enter", "Space"]) {
      for (const [closer, close] of Object.entries(closers)) {
        const round = `${opener}, closed by ${closer}`;
        await card.focus();
        await page.keyboard.press(opener);
        await dialog.waitFor();
        assert.equal(await focused(page), "x", round);

        // Tab and Shift+Tab go round the dialog's controls (and the browser's own, outside the page) only.
        const visited = new Set();
        for (const key of ["Tab", "Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"]) {
          await page.keyboard.press(key);
          visited.add(await focused(page));
        }
        assert.deepEqual([...visited].filter((v) => v !== "body").sort(), ["Apply Runes", "x"], round);
        // Nothing behind it takes the focus.
        await darius.evaluate((e) => e.focus());
        assert.notEqual(await focused(page), "Clear Top: Darius", round);
        await dialog.getByRole("button", { name: "x" }).focus();

        await close();
        await until(async () => (await page.locator(".rune-popover").count()) === 0, "closed: " + round);
        assert.equal(await focused(page), CARD, round);
        assert.equal(await picks.count(), 6, round + ": the picks behind stay");
      }
    }

    // The card is a plain push button to assistive technology, its name saying what it opens (a popup would make it a
    // combo box on the desktop's bus); the dialog is one modal dialog named by its heading.
    const cardNode = (await axTree(app)).nodes.find((n) => n.role?.value === "button" && n.name?.value === CARD);
    assert.ok(cardNode, "the card is a button");
    assert.equal(cardNode.properties.find((p) => p.name === "hasPopup"), undefined);
    await card.press("Enter");
    await dialog.waitFor();
    const { nodes } = await axTree(app);
    const dialogs = nodes.filter((n) => n.role?.value === "dialog");
    assert.deepEqual(
      dialogs.map((n) => [n.name.value, n.properties.find((p) => p.name === "modal")?.value.value]),
      [["Rune Page", true]],
    );
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Apply Runes keeps the focus through a failure and a success; the failure is heard from inside the dialog; Escape gives the focus back to the card", async () => {
    const app = await openApp({ table: withRecommendation({ push_rune_page: [{ error: "Rune page limit reached" }, { hold: true }] }) });
    const { page } = app;
    await generated(app);
    await page.getByRole("button", { name: CARD }).press("Enter");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "Apply Runes");

    await page.keyboard.press("Enter");
    await page.locator(".apply-error").waitFor();
    assert.equal(await focused(page), "Apply Runes", "after the failure");
    // Behind a modal dialog the page's own status region is out of the tree: the dialog says its failure itself.
    const { nodes, ancestors } = await axTree(app);
    const errors = nodes.filter((n) => n.role?.value === "StaticText" && n.name?.value === "Rune page limit reached");
    assert.ok(errors.length, "the failure is in the tree");
    const heard = (n) => ancestors(n).some((a) => a.role.value === "status" && !a.ignored) && ancestors(n).some((a) => a.role.value === "dialog");
    assert.ok(
      errors.some(heard),
      "the failure is inside a live region of the dialog: " + errors.map((e) => ancestors(e).map((n) => n.role?.value).join(" < ")).join("; "),
    );
    assert.deepEqual((await app.said()).filter((t) => t === "Rune page limit reached"), ["Rune page limit reached"]);

    await page.keyboard.press("Enter");
    await until(async () => (await focused(page)) === "Applying...", "applying, the focus kept");
    await page.keyboard.press("Enter");
    await app.release("push_rune_page", { value: null });
    await until(async () => (await focused(page)) === "Applied!", "applied, the focus kept");
    await until(async () => (await app.said()).includes("Applied!"), "the success said");
    await page.keyboard.press("Enter");
    assert.equal((await app.calls("push_rune_page")).length, 2, "a busy or done button sends nothing");
    assert.equal(await page.getByRole("button", { name: "Applied!" }).getAttribute("aria-disabled"), "true");

    await page.keyboard.press("Escape");
    await until(async () => (await page.locator(".rune-popover").count()) === 0, "closed");
    assert.equal(await focused(page), CARD);
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("as a button the card keeps the look of the spell card beside it; the modal dialog dims the whole window as the overlay did, and nothing more", async () => {
    const app = await openApp({ table: withRecommendation() });
    const { page } = app;
    await generated(app);
    const look = (selector) =>
      page.locator(selector).evaluate((e) => {
        const s = getComputedStyle(e);
        return [s.borderTopWidth, s.borderLeftWidth, s.font, s.color, s.backgroundColor, s.padding, s.borderRadius, s.marginTop];
      });
    assert.deepEqual(await look(".rune-recommendation"), await look(".summoner-recommendation"));
    const bar = (card) =>
      page.locator(card).evaluate((e) => {
        const [bar, fill] = [e.querySelector("[class$=confidence-bar]"), e.querySelector(".confidence-fill")].map((x) => x.getBoundingClientRect());
        return { height: bar.height, fillHeight: fill.height, share: Math.round((fill.width / bar.width) * 100) / 100 };
      });
    assert.deepEqual(await bar(".rune-recommendation"), { height: 4, fillHeight: 4, share: 0.35 });
    assert.deepEqual(await bar(".summoner-recommendation"), { height: 4, fillHeight: 4, share: 0.82 });

    // The window's corners and the accent of the Generate button, bare and under the dialog: 30% of their light.
    const generate = await page.getByRole("button", { name: "Generate" }).boundingBox();
    const points = [
      [0, 0],
      [1279, 899],
      [Math.round(generate.x + 4), Math.round(generate.y + generate.height / 2)],
    ];
    await page.mouse.move(640, 5);
    const bare = [];
    for (const [x, y] of points) bare.push(await pixel(page, x, y));
    await page.locator(".rune-recommendation").press("Enter");
    await page.locator(".rune-popover").waitFor();
    await until(() => page.evaluate(() => document.getAnimations().every((a) => a.playState === "finished")), "the dialog's entrance");
    for (const [i, [x, y]] of points.entries()) {
      const dimmed = await pixel(page, x, y);
      assert.ok(
        dimmed.every((c, k) => Math.abs(c - bare[i][k] * 0.3) <= 1.5),
        `${x},${y}: ${bare[i]} under the dialog ${dimmed}`,
      );
    }
    assert.equal(await page.locator(".rune-popover-overlay").evaluate((e) => getComputedStyle(e).color), await page.evaluate(() => getComputedStyle(document.body).color));
    await app.close();
  });
});

describe("a held key", () => {
  test("a held Enter or Space presses once: Generate, the imports, Apply Runes, Sync Items and the rune card each act once and say so once", async () => {
    const failed = (error) => ({ error });
    const app = await openApp({
      table: withRecommendation({
        get_data_status: { value: { item_count: 0, ddragon_version: null } },
        push_item_set: failed("Not connected to League Client"),
        push_rune_page: failed("Rune page limit reached"),
        sync_items_meraki: failed("HTTP request failed"),
      }),
    });
    const { page } = app;
    // Each dialog the card opens.
    await page.evaluate(() => {
      window.__opened = 0;
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) if (n.nodeType === 1 && n.matches(".rune-popover-overlay")) window.__opened++;
      }).observe(document.body, { childList: true, subtree: true });
    });
    const hold = async (key) => {
      for (let i = 0; i < 12; i++) await page.keyboard.down(key);
      await page.keyboard.up(key);
    };
    for (const [name, key, cmd, outcome] of [
      ["Sync Items", "Enter", "sync_items_meraki", "Sync failed"],
      ["Sync Items", "Enter", "sync_items_meraki", "Items synced"],
      ["Generate", "Enter", "get_ml_recommendation", "New build: "],
      ["Generate", " ", "get_ml_recommendation", "New build: "],
      ["Import Items", "Enter", "push_item_set", "Not connected"],
      ["Import Runes", "Enter", "push_rune_page", "Rune page limit"],
    ]) {
      const round = `${name}, ${key === " " ? "Space" : key} held: ${outcome}`;
      if (outcome === "Items synced") await app.script({ sync_items_meraki: { value: 310 }, get_data_status: { value: { item_count: 310, ddragon_version: "15.1.1" } } });
      await until(() => page.getByRole("button", { name }).isEnabled(), name + " enabled");
      await page.getByRole("button", { name }).focus();
      const [asked, said] = [(await app.calls(cmd)).length, (await app.said()).filter((t) => t.startsWith(outcome)).length];
      await hold(key);
      await until(async () => (await app.said()).filter((t) => t.startsWith(outcome)).length > said, round + ": said");
      assert.equal((await app.calls(cmd)).length, asked + 1, round);
      assert.equal((await app.said()).filter((t) => t.startsWith(outcome)).length, said + 1, round);
      // The banner goes once the items are in, its focus to the tab.
      assert.equal(await focused(page), outcome === "Items synced" ? "Pre-Game" : name, round + ": the focus kept");
    }

    // The card opens the dialog once, which the repeats then leave open; Apply Runes sends one page.
    for (const key of ["Enter", " "]) {
      await page.getByRole("button", { name: CARD }).focus();
      const opened = await page.evaluate(() => window.__opened);
      await hold(key);
      await page.locator(".rune-popover").waitFor();
      assert.equal(await page.evaluate(() => window.__opened), opened + 1, key);
      assert.equal(await focused(page), "x", key);
      await page.keyboard.press("Tab");
      const asked = (await app.calls("push_rune_page")).length;
      await hold(key);
      await until(() => page.locator(".apply-error").count(), "the failure shown");
      assert.equal((await app.calls("push_rune_page")).length, asked + 1, key);
      await page.keyboard.press("Escape");
      await until(async () => (await page.locator(".rune-popover").count()) === 0, "closed");
    }
    assert.deepEqual(app.errors, []);
    await app.close();
  });
});

describe("the League client found", () => {
  test("the switch to LCU Mode is said once; a focus in the manual picks moves to LCU Mode, a focus elsewhere stays", async () => {
    for (const [where, focus, expected] of [
      ["a pick", (page) => page.getByRole("button", { name: "Clear Top: Darius" }).focus(), "LCU Mode"],
      ["the role", (page) => page.getByRole("combobox", { name: "Role" }).focus(), "LCU Mode"],
      ["Win", (page) => page.getByRole("button", { name: "Win" }).focus(), "Win"],
    ]) {
      const app = await openApp({ clock: 0 });
      const { page } = app;
      await until(() => page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
      await focus(page);
      await app.script(clientTable(null));
      await page.clock.runFor(5000);
      await until(() => page.getByRole("button", { name: "LCU Mode", pressed: true }).count(), where + ": LCU Mode");
      await page.locator(".waiting-message").waitFor();
      assert.equal(await focused(page), expected, where);
      // Later checks that find the client say nothing more.
      const asked = (await app.calls("check_lcu_available")).length;
      await page.clock.runFor(5000 * 2);
      await until(async () => (await app.calls("check_lcu_available")).length >= asked + 2, "two more checks");
      assert.deepEqual(await app.said(), ["LCU Mode: picks from the League client"], where);
      assert.deepEqual(app.errors, []);
      await app.close();
    }
  });
});

describe("the build path's items", () => {
  /** What assistive technology is told of the focused element: its role, name and description. */
  const focusedNode = async (cdp) => {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const n = nodes.find((n) => n.properties?.some((p) => p.name === "focused" && p.value.value) && n.role.value !== "RootWebArea");
    return n && [n.role.value, n.name?.value, n.description?.value ?? ""];
  };

  test("a build shown before the first sync takes the synced names as soon as the sync ends, and an item with the focus keeps it", async () => {
    const six = [...fx("items.json"), { ...fx("items.json")[0], id: 3036, name: "Lord Dominik's Regards" }, { ...fx("items.json")[0], id: 3033, name: "Mortal Reminder" }];
    const app = await openApp({
      table: clientTable(
        completeSelect,
        withRecommendation({
          get_data_status: { value: { item_count: 0, ddragon_version: null } },
          get_all_items: { value: [] },
          sync_items_meraki: { value: 310 },
        }),
      ),
    });
    const { page } = app;
    const names = () => page.locator(".build-item .build-item-name").allTextContents();
    await until(async () => (await names()).length === 6, "the automatic build");
    assert.deepEqual(await names(), Array(6).fill("Loading..."));
    const cdp = await app.context.newCDPSession(page);
    await page.getByRole("button", { name: "Import Runes" }).focus();
    await page.keyboard.press("Tab");
    assert.deepEqual(await focusedNode(cdp), ["listitem", "Loading...", ""]);

    await app.script({ get_data_status: { value: { item_count: 310, ddragon_version: "15.1.1" } }, get_all_items: { value: six } });
    // Pressed without taking the focus from the item.
    await page.getByRole("button", { name: "Sync Items" }).evaluate((b) => b.click());
    await until(async () => (await page.locator(".sync-banner").count()) === 0, "the banner gone");
    const expected = ["Infinity Edge", "Rapid Firecannon", "Berserker's Greaves", "Bloodthirster", "Lord Dominik's Regards", "Mortal Reminder"];
    await until(async () => !(await names()).includes("Loading..."), "the synced names");
    assert.deepEqual(await names(), expected);
    // The item, made anew with its name and details, has the focus and shows them.
    const [role, name, description] = await focusedNode(cdp);
    assert.deepEqual([role, name], ["listitem", "Infinity Edge"]);
    assert.match(description, /^3,450g .* Win Rate: 55\.2% Sample: 1840 games Confidence: /);
    assert.equal(await page.locator(".build-item-tooltip:not([hidden]) .tooltip-name").textContent(), "Infinity Edge");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Tab stops on each item, a list item named by its item and described by its details, which show while it holds the focus; Escape hides them; a click leaves them to the mouse", async () => {
    const app = await openApp({ table: withRecommendation() });
    const { page } = app;
    await generated(app);
    const tips = page.locator(".build-item-tooltip:not([hidden])");
    const names = ["Infinity Edge", "Rapid Firecannon", "Berserker's Greaves", "Bloodthirster"];
    assert.equal(await page.getByRole("list").getByRole("listitem").count(), 6);
    await page.getByRole("button", { name: "Import Runes" }).focus();
    const cdp = await app.context.newCDPSession(page);
    for (const name of names) {
      await page.keyboard.press("Tab");
      assert.equal(await page.evaluate(() => document.activeElement.className), "build-item", name);
      await until(async () => (await tips.count()) === 1, name + ": its details");
      assert.equal(await tips.locator(".tooltip-name").textContent(), name);
      // The details shown, but the name, are its description.
      const details = await tips.evaluate((t) => [...t.querySelectorAll(".tooltip-cost, .tooltip-stats, .tooltip-winrate")].map((d) => d.textContent).join(" "));
      assert.deepEqual(await focusedNode(cdp), ["listitem", name, details], name);
      assert.match(details, /^[\d,]+g \S/, name);
    }
    await page.keyboard.press("Escape");
    await until(async () => (await tips.count()) === 0, "hidden by Escape");
    // The items without a catalogue entry are stops too, with no details.
    await page.keyboard.press("Tab");
    assert.deepEqual(await focusedNode(cdp), ["listitem", "Loading...", ""]);
    assert.equal(await tips.count(), 0);

    // The mouse: details while it is over an item, none once it leaves, also after a click.
    const first = page.locator(".build-item").first();
    await first.click();
    assert.equal(await tips.locator(".tooltip-name").textContent(), "Infinity Edge");
    await page.mouse.move(5, 5);
    await until(async () => (await tips.count()) === 0, "gone with the mouse");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Space and Enter on an item do nothing: the page stays where it is", async () => {
    const app = await openApp({ table: withRecommendation() });
    const { page } = app;
    await generated(app);
    await page.setViewportSize({ width: 1280, height: 240 });
    const item = page.locator(".build-item").first();
    const y = () => page.evaluate(() => scrollY);
    await item.focus();
    const at = await y();
    for (const key of ["Space", "Enter"]) {
      await page.keyboard.press(key);
      assert.deepEqual([await y(), await page.evaluate(() => document.activeElement.getAttribute("aria-label"))], [at, "Infinity Edge"], key);
    }
    // Space on the page itself scrolls it.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press("Space");
    assert.ok((await y()) > at, "Space on the page");
    assert.deepEqual(app.errors, []);
    await app.close();
  });
});

const VIEWS = { "Pre-Game": ".pregame-layout", "Live Game": ".waiting-message", "Post-Game": ".postgame-screen" };

describe("the tabs", () => {
  test("Left, Right, Home and End move the selection and the focus, round the ends, show the tab's panel and leave the page where it is", async () => {
    const app = await openApp({ table: { get_last_match: { value: null } } });
    const { page } = app;
    await until(() => page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    // A page taller than the window, scrolled a little: Home and End would scroll it.
    await page.evaluate(() => {
      document.body.style.paddingBottom = "3000px";
      window.scrollTo(0, 40);
    });
    const tabs = () => page.getByRole("tab").evaluateAll((els) => els.map((e) => [e.textContent, e.getAttribute("aria-selected"), e.tabIndex]));
    await page.getByRole("tab", { name: "Pre-Game" }).focus();
    for (const [key, name] of [
      ["ArrowRight", "Live Game"],
      ["ArrowRight", "Post-Game"],
      ["ArrowRight", "Pre-Game"],
      ["ArrowLeft", "Post-Game"],
      ["Home", "Pre-Game"],
      ["End", "Post-Game"],
      ["ArrowLeft", "Live Game"],
      ["Home", "Pre-Game"],
    ]) {
      const step = `${key} to ${name}`;
      await page.keyboard.press(key);
      assert.equal(await focused(page), name, step);
      assert.deepEqual(await tabs(), Object.keys(VIEWS).map((t) => (t === name ? [t, "true", 0] : [t, "false", -1])), step);
      await page.getByRole("tabpanel", { name }).locator(VIEWS[name]).waitFor({ timeout: 15000 });
      assert.equal(await page.evaluate(() => window.scrollY), 40, step);
    }
    // The Live tab reached by key polls as its click does.
    await until(async () => (await app.calls("poll_live_game")).length > 0, "live polling");
    assert.deepEqual(await app.said(), [], "the player's own switches are not said");
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("Tab leaves the tab list at once and reaches the panel: its first control, or the panel itself while it holds none", async () => {
    const app = await openApp({ table: { get_last_match: { value: null } } });
    const { page } = app;
    await until(() => page.locator(".champion-select-clear").count().then((n) => n === 6), "default picks");
    for (const [name, first] of [
      ["Pre-Game", "Clear Your champion: Miss Fortune"],
      ["Live Game", "panel"],
      ["Post-Game", "panel"],
      ["Pre-Game", "Clear Your champion: Miss Fortune"],
    ]) {
      await page.getByRole("tab", { name }).click();
      await page.getByRole("tabpanel", { name }).locator(VIEWS[name]).waitFor({ timeout: 15000 });
      await panelTakesFocus(page, first === "panel");
      const passed = [];
      while (!(await focusInPanel(page)) && passed.length < 10) {
        await page.keyboard.press("Tab");
        passed.push(await focused(page));
      }
      assert.equal(passed.at(-1), first, `${name}: ${passed.join(", ")}`);
      assert.ok(!passed.some((p) => Object.keys(VIEWS).includes(p)), `${name}: no other tab on the way: ${passed.join(", ")}`);
    }
    await app.close();
  });
});

describe("a tab the game shows", () => {
  const stored = { "korvane:lastRecommendation": JSON.stringify({ timestamp: 0, championId: 21, role: "BOTTOM", enemies: [], recommendation: fx("recommendation.json") }) };
  const idle = { value: { ...fx("live-state.json"), pollingState: "idle" } };

  test("the game's start and end: each switch said once; the focus in the panel that goes moves to the tab shown, the focus elsewhere stays", async () => {
    const app = await openApp({ clock: 1000, storage: stored, table: liveTable({ check_live_game: { value: false }, poll_live_game: idle }) });
    const { page } = app;
    const tabShown = async () => (await app.said()).filter((t) => t.endsWith(" tab shown"));
    const focusPanel = async () => {
      await panelTakesFocus(page, true);
      await page.getByRole("tabpanel").focus();
    };
    // The player starts polling on the Live tab and goes back to Pre-Game.
    await page.getByRole("tab", { name: "Live Game" }).click();
    await until(async () => (await app.calls("poll_live_game")).length > 0, "first poll");
    await page.getByRole("tab", { name: "Pre-Game" }).click();
    await until(() => page.getByRole("combobox", { name: "Role" }).count(), "Pre-Game view");

    for (const [state, focus, tab, stays] of [
      ["connected", () => page.getByRole("combobox", { name: "Role" }).focus(), "Live Game", false],
      ["idle", focusPanel, "Post-Game", false],
      ["connected", () => page.getByRole("button", { name: "Win" }).focus(), "Live Game", true],
      ["idle", focusPanel, "Pre-Game", false],
    ]) {
      const step = `${state} to ${tab}`;
      if (tab === "Pre-Game") await page.evaluate(() => localStorage.clear());
      await focus();
      const before = await focused(page);
      await app.script({ poll_live_game: state === "idle" ? idle : { value: fx("live-state.json") } });
      await page.clock.runFor(5000);
      await until(async () => (await page.getByRole("tab", { name: tab, selected: true }).count()) === 1, step);
      assert.equal(await focused(page), stays ? before : tab, step);
    }
    // Further equal answers say nothing.
    const asked = (await app.calls("poll_live_game")).length;
    await page.clock.runFor(5000 * 2);
    await until(async () => (await app.calls("poll_live_game")).length >= asked + 2, "two more polls");
    assert.deepEqual(await tabShown(), ["Live Game tab shown", "Post-Game tab shown", "Live Game tab shown", "Pre-Game tab shown"]);
    assert.deepEqual(app.errors, []);
    await app.close();
  });

  test("a game found at start-up shows the Live tab unsaid; the focus moves to it only from the Pre-Game panel", async () => {
    // What has the focus when the answer comes, whether the first poll answers at once, and where the focus ends.
    for (const [focus, poll, expected] of [
      ["Role", "held", "Live Game"],
      ["Role", "at once", "Live Game"],
      ["Win", "at once", "Win"],
      [null, "at once", "body"],
    ]) {
      const round = `${focus ?? "nothing"} focused, the poll answering ${poll}`;
      const app = await openApp({ table: liveTable({ check_live_game: { hold: true }, ...(poll === "held" && { poll_live_game: { hold: true } }) }) });
      const { page } = app;
      await until(() => page.getByRole("combobox", { name: "Role" }).count(), "Pre-Game view");
      if (focus === "Role") await page.getByRole("combobox", { name: "Role" }).focus();
      if (focus === "Win") await page.getByRole("button", { name: "Win" }).focus();
      await app.release("check_live_game", { value: true });
      await until(() => page.getByRole("tab", { name: "Live Game", selected: true }).count(), "Live tab");
      if (poll === "held") await until(async () => (await app.calls("poll_live_game")).length, "the poll asked");
      else await page.locator(".livegame-layout").waitFor({ timeout: 15000 });
      assert.equal(await focused(page), expected, round);
      assert.deepEqual((await app.said()).filter((t) => t.endsWith(" tab shown")), [], round);
      await app.close();
    }
  });
});
