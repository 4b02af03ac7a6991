import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { clientTable, closeBrowser, fx, openApp, text, until } from "./harness.mjs";

after(closeBrowser);

const box = (locator) => locator.evaluateAll((els) => els.map((e) => [e.getBoundingClientRect().width, e.getBoundingClientRect().height]));
const style = (locator, props) => locator.first().evaluate((e, p) => p.map((k) => getComputedStyle(e)[k]), props);
const square = (n, edge) => Array.from({ length: n }, () => [edge, edge]);

// The smallest window allowed, the opening size, and one above the frame's 1200 px.
const SIZES = [
  [1100, 650],
  [1200, 750],
  [1280, 900],
];
// Six entries whose names (the publisher's pt_BR names) are all wider than 70 px, and both component chips.
const pregameTable = { get_ml_recommendation: { value: fx("recommendation.json") }, get_all_items: { value: fx("items-long.json") } };

async function generate(app) {
  await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
  await app.page.getByRole("button", { name: "Generate" }).click();
  await until(async () => (await app.page.locator(".horizontal-build-path .build-item-icon").count()) === 6, "six entries with their items");
}

/** The path's entries and arrows in page order, split into rows by their vertical middle; asserts the row rules. */
async function pathRows(path) {
  const { left, right, fits, parts } = await path.evaluate((p) => {
    const r = p.getBoundingClientRect();
    const parts = [...p.querySelectorAll(".build-item, .build-arrow")].map((e) => {
      const b = e.getBoundingClientRect();
      return { arrow: e.classList.contains("build-arrow"), left: b.left, right: b.right, mid: b.top + b.height / 2 };
    });
    return { left: r.left, right: r.right, fits: p.scrollWidth <= p.clientWidth, parts };
  });
  assert.deepEqual(
    parts.map((p) => p.arrow),
    [false, true, false, true, false, true, false, true, false, true, false],
    "an arrow between each two entries",
  );
  const rows = [];
  for (const part of parts) {
    const row = rows.at(-1);
    if (row && Math.abs(part.mid - row[0].mid) <= 1) row.push(part);
    else rows.push([part]);
  }
  for (const row of rows) {
    // An arrow stays on the row of the entry before it: a row may end with one but never opens with one.
    assert.equal(row[0].arrow, false, "a row opens with an entry");
    assert.ok(row.every((p, i) => i === 0 || p.left >= row[i - 1].right), "left to right in page order");
    const [first, last] = [row[0], row.at(-1)];
    assert.ok(first.left >= left - 0.5 && last.right <= right + 0.5, "the row inside its section");
    assert.ok(Math.abs(first.left - left - (right - last.right)) <= 1, "the row centred");
  }
  return { rows, fits };
}

const pageFits = (page) => page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);

// Every panel of the four tabs' views; those of the view must all be inside the viewport and cut nothing of their own.
const PANELS =
  ".alpha-banner, .app-header, .glass-panel, .pregame-panel, .build-section, .kv-banner, .sub-components-row, .why-mode-panel, .why-section, " +
  ".livegame-panel, .live-why-panel, .postgame-container, .postgame-section, .build-comparison";

/** At each size: the document no wider than its window, every panel (the view's `required` ones among them) and every element inside it. */
async function fitsEverySize(page, view, required) {
  for (const [width, height] of SIZES) {
    await page.setViewportSize({ width, height });
    const m = await page.evaluate(
      ([sel, req]) => {
        const d = document.documentElement;
        const name = (e) => e.tagName.toLowerCase() + "." + [...e.classList].join(".");
        const outside = (e) => {
          const r = e.getBoundingClientRect();
          return r.width > 0 && (r.left < -0.5 || r.right > d.clientWidth + 0.5);
        };
        return {
          scrollWidth: d.scrollWidth,
          clientWidth: d.clientWidth,
          missing: req.filter((s) => !document.querySelector(s)),
          panels: [...document.querySelectorAll(sel)].length,
          cut: [...document.querySelectorAll(sel)].filter((e) => outside(e) || e.scrollWidth > e.clientWidth + 1).map(name),
          outside: [...document.querySelectorAll("body *")].filter(outside).map(name),
        };
      },
      [PANELS, required],
    );
    const where = `${view} at ${width}×${height}`;
    assert.deepEqual(m.missing, [], "the view's panels are shown: " + where);
    assert.ok(m.scrollWidth <= m.clientWidth, `document ${m.scrollWidth} px wide in a ${m.clientWidth} px window: ${where}`);
    assert.deepEqual(m.cut, [], "panels inside the window, nothing cut: " + where);
    assert.deepEqual(m.outside, [], "every element inside the window: " + where);
  }
}

const liveTable = {
  poll_live_game: { value: fx("live-state.json") },
  get_all_items: { value: fx("items.json") },
  get_ml_recommendation: { value: fx("recommendation.json") },
  check_adaptive_model_available: { value: false },
  check_threat_recommender_available: { value: false },
  get_threat_analysis: { value: fx("threat-analysis.json") },
};

describe("layout", () => {
  test("Pre-Game: the build path is one centred row from a 1200 px window up, and at 1100 px wraps with no row opening with an arrow", async () => {
    const app = await openApp({ table: pregameTable });
    await app.page.setViewportSize({ width: 1100, height: 650 });
    assert.deepEqual(await style(app.page.locator(".role-select"), ["marginTop"]), ["12px"]);
    await generate(app);
    const path = app.page.locator(".horizontal-build-path");
    for (const [width, height] of SIZES) {
      await app.page.setViewportSize({ width, height });
      const { rows } = await pathRows(path);
      const where = `at ${width}×${height}`;
      if (width >= 1200) assert.equal(rows.length, 1, "one row " + where);
      // Even six icon-wide entries do not fit the column of a 1100 px window.
      else assert.ok(rows.length > 1, "wrapped " + where);
      // The names give way, never the icons; a cut name ends in an ellipsis and the tooltip names the item.
      assert.deepEqual(await box(path.locator(".build-item-icon")), square(6, 48), "icons " + where);
      const names = await path.locator(".build-item-name").evaluateAll((els) =>
        els.map((e) => ({ width: e.getBoundingClientRect().width, cut: e.scrollWidth > e.clientWidth, overflow: getComputedStyle(e).textOverflow })),
      );
      assert.ok(names.every((n) => n.width <= 70 && n.overflow === "ellipsis"), "names at most 70 px " + where);
      assert.ok(names.every((n) => n.cut), "six long names, each cut " + where);
    }
    // Every width from the smallest window up: nothing scrolls sideways, and the wrap rule holds.
    for (let width = 1100; width <= 1320; width += 10) {
      await app.page.setViewportSize({ width, height: 750 });
      const { rows, fits } = await pathRows(path);
      assert.ok(fits, `the path fits its section at ${width} px`);
      if (width >= 1200) assert.equal(rows.length, 1, `one row at ${width} px`);
      assert.ok(await pageFits(app.page), `no sideways scroll at ${width} px`);
    }
    await app.page.setViewportSize({ width: 1200, height: 750 });
    const entry = path.locator(".build-item").nth(4);
    await entry.hover();
    assert.equal(await text(app.page, ".build-item-tooltip:not([hidden]) .tooltip-name"), "Lembranças do Lorde Dominik");
    assert.equal(await entry.locator(".build-item-name").textContent(), "Lembranças do Lorde Dominik");
    await app.close();
  });

  test("no page scrolls sideways and no panel is cut at 1100×650, 1200×750 and 1280×900", async () => {
    const pre = await openApp({ table: pregameTable });
    await generate(pre);
    await until(async () => (await pre.page.locator(".sub-component").count()) === 2, "both component chips");
    await fitsEverySize(pre.page, "Pre-Game, Win", [".ally-panel", ".recommendations-panel", ".enemy-panel", ".kv-banner", ".build-section", ".sub-components-row"]);
    await pre.page.getByRole("button", { name: "Why" }).click();
    await until(() => pre.page.locator(".why-mode-panel").count(), "Why panel");
    await fitsEverySize(pre.page, "Pre-Game, Why", [".ally-panel", ".recommendations-panel", ".enemy-panel", ".why-mode-panel"]);
    await pre.close();

    const live = await openApp({ table: { ...liveTable, check_live_game: { value: true } } });
    await until(() => live.page.locator(".livegame-layout .next-item-card").count(), "connected game");
    await until(() => live.page.locator(".threat-analysis-section").count(), "threat analysis");
    await fitsEverySize(live.page, "Live Game", [".build-reference-bar", ".next-item-panel", ".threat-panel"]);
    await live.page.getByRole("button", { name: "Why" }).click();
    await until(() => live.page.locator(".live-why-panel").count(), "live Why panel");
    await fitsEverySize(live.page, "Live Game, Why", [".build-reference-bar", ".livegame-why-panel"]);
    await live.close();

    const post = await openApp({
      clock: 1000,
      storage: {
        "korvane:lastRecommendation": JSON.stringify({ timestamp: 0, championId: 21, role: "BOTTOM", enemies: [], recommendation: fx("recommendation.json") }),
      },
      table: { get_last_match: { value: fx("last-match.json") }, get_all_items: { value: fx("items-long.json") } },
    });
    await post.page.getByRole("tab", { name: "Post-Game" }).click();
    await until(() => post.page.locator(".build-comparison").count(), "comparison");
    await fitsEverySize(post.page, "Post-Game", [".postgame-container", ".build-comparison", ".postgame-section"]);
    await post.close();
  });

  test('the own slot shows long names and "Picking..." whole, clear of the "YOU" badge that closes it, in both modes', async () => {
    const list = Object.values(fx("champions-169.json").data);
    const LONG = ["Miss Fortune", "Renata Glasc", "Nunu & Willump"].map((name) => [Number(list.find((c) => c.name === name).key), name]);
    /** At each size: the own slot's name unclipped and broken only between words on at most two lines, and its badge after the text, inside the entry. */
    async function ownSlotReads(page, name, mode) {
      const slot = page.locator(".ally-panel .champion-slot.you");
      await until(() => slot.locator(".champion-slot-name").textContent().then((t) => t === name), name);
      for (const [width, height] of SIZES) {
        await page.setViewportSize({ width, height });
        const m = await slot.evaluate((s) => {
          const name = s.querySelector(".champion-slot-name");
          const range = document.createRange();
          range.selectNodeContents(name);
          const lines = [...range.getClientRects()];
          // The text of each line, from the line each character is drawn on.
          const text = name.firstChild;
          const rows = new Map();
          for (let i = 0; i < text.length; i++) {
            range.setStart(text, i);
            range.setEnd(text, i + 1);
            const top = Math.round(range.getBoundingClientRect().top);
            rows.set(top, (rows.get(top) ?? "") + text.data[i]);
          }
          const [box, info, badge, entry] = [name, s.querySelector(".champion-slot-info"), s.querySelector(".you-badge"), s].map((e) => e.getBoundingClientRect());
          const within = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
          const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
          return {
            // Unclipped, and broken only between words.
            whole:
              name.scrollWidth <= name.clientWidth &&
              lines.every((l) => within(l, box)) &&
              [...rows.values()].map((r) => r.trim()).join(" ") === text.data,
            lines: new Set(lines.map((l) => Math.round(l.top))).size,
            clear: !overlap(info, badge),
            after: lines.every((l) => badge.top >= l.bottom - 0.5 || badge.left >= l.right - 0.5),
            inside: within(badge, entry) && within(box, entry),
          };
        });
        assert.deepEqual(m, { whole: true, lines: m.lines, clear: true, after: true, inside: true }, `${name}, ${mode}, ${width}×${height}`);
        assert.ok(m.lines <= 2, `${name} on ${m.lines} lines, ${mode}, ${width}×${height}`);
      }
    }

    // What poll_champ_select answers for a custom game's session during ban and pick: the player alone, nothing picked yet.
    const session = fx("champ-select-ban-pick.json");
    const client = await openApp({
      champions: "champions-169.json",
      table: clientTable(session),
    });
    await ownSlotReads(client.page, "Picking...", "client");
    for (const [key, name] of LONG) {
      await client.script({ poll_champ_select: { value: { ...session, myChampion: { ...session.myChampion, championId: key } } } });
      await ownSlotReads(client.page, name, "client");
    }
    await client.close();

    const manual = await openApp({ champions: "champions-169.json" });
    const input = manual.page.getByRole("combobox", { name: "Your champion" });
    for (const [, name] of LONG) {
      if (name !== "Miss Fortune") {
        await manual.page.locator(".recommendations-panel .champion-select-clear").click();
        await input.fill(name);
        await manual.page.locator(".champion-select-option", { hasText: name }).click();
      }
      await ownSlotReads(manual.page, name, "manual");
    }
    await manual.close();
  });

  test("Post-Game: every build-path slot is 48 × 48 px, the icon 36 px", async () => {
    const app = await openApp({
      clock: 1000,
      storage: {
        "korvane:lastRecommendation": JSON.stringify({ timestamp: 0, championId: 21, role: "BOTTOM", enemies: [], recommendation: fx("recommendation.json") }),
      },
      table: { get_last_match: { value: fx("last-match.json") }, get_all_items: { value: fx("items.json") } },
    });
    await app.page.getByRole("tab", { name: "Post-Game" }).click();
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
    await app.page.getByRole("tab", { name: "Live Game" }).click();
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
