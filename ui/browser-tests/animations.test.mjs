import { after, test } from "node:test";
import assert from "node:assert/strict";
import { clientTable, closeBrowser, fx, liveTable, member, openApp, until, withRecommendation } from "./harness.mjs";

after(closeBrowser);

// The screens that stay up while the player waits or plays, with the endless animations they show.
const SCREENS = [
  {
    name: "Live tab waiting for a game",
    table: { poll_live_game: { value: { pollingState: "idle" } } },
    open: (page) => page.getByRole("tab", { name: "Live Game" }).click(),
    moving: ["spinner-ring"],
  },
  { name: "Live tab in a game", table: liveTable(), moving: ["live-indicator", "live-badge"] },
  {
    name: "champion select",
    table: clientTable({
      status: "connected",
      inChampSelect: true,
      myChampion: member(21, true, "BOTTOM"),
      myRole: "BOTTOM",
      allies: [member(0, false)],
      enemies: [member(238, false)],
      phase: "picking",
    }),
    moving: ["picking"],
  },
  {
    name: "Live tab's why panel",
    table: liveTable(),
    open: async (page) => {
      await until(() => page.locator(".next-item-card").count(), "the next item");
      await page.getByRole("button", { name: "Why" }).click();
    },
    moving: ["live-indicator", "current"],
  },
];
// Per class, the elements its endless animation is on, the property the animation moves and its value without it.
const RESTING = {
  picking: [
    [".champion-slot.picking.empty", "opacity", "0.5"],
    [".champion-slot.picking:not(.empty)", "opacity", "1"],
  ],
  "live-indicator": [[".live-indicator", "opacity", "1"]],
  "live-badge": [[".live-badge", "opacity", "1"]],
  "spinner-ring": [[".spinner-ring", "transform", "none"]],
  current: [[".build-slot.current", "boxShadow", "none"]],
};
/** Each element of the classes' endless animations as [selector, the value of the property moved, its resting value]. */
const looks = (page, classes) =>
  page.evaluate(
    (entries) => entries.flatMap(([sel, prop, rest]) => [...document.querySelectorAll(sel)].map((e) => [sel, getComputedStyle(e)[prop], rest])),
    classes.flatMap((c) => RESTING[c]),
  );
const atRest = ([, value, rest]) => value === rest;
/** Asserts that each class has an endless animation and that every endless animation of the page is in `state`. */
async function endlessAre(page, classes, state, what) {
  const all = await page.evaluate(() =>
    document.getAnimations().map((a) => ({ on: a.effect.target.className, endless: a.effect.getTiming().iterations === Infinity, state: a.playState })),
  );
  for (const cls of classes) assert.ok(all.some((a) => a.endless && a.on.split(" ").includes(cls)), `${what}: ${cls} animates`);
  assert.deepEqual(all.filter((a) => a.endless && a.state !== state), [], `${what}: endless animations ${state}`);
}
/** Waits until every one-shot animation has ended and every element of each selector shows at full opacity. */
const shown = (page, selectors) =>
  until(
    () =>
      page.evaluate(
        (sels) =>
          document.getAnimations().every((a) => a.effect.getTiming().iterations === Infinity || a.playState === "finished") &&
          sels.every((s) => {
            const els = [...document.querySelectorAll(s)];
            return els.length > 0 && els.every((e) => getComputedStyle(e).opacity === "1");
          }),
        selectors,
      ),
    "the final look of " + (selectors.join(", ") || "the page"),
  );
/** Switches the emulated reduced-motion setting and waits for the page's next frames, which report the change. */
const setMotion = async (page, reducedMotion) => {
  await page.emulateMedia({ reducedMotion });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
};
const setFocus = (page, focused) =>
  page.evaluate((f) => {
    document.hasFocus = () => f;
    window.dispatchEvent(new Event(f ? "focus" : "blur"));
  }, focused);

test("an inactive window holds every endless animation mid-cycle and the active one runs it on; reduced motion shows the resting look", async () => {
  for (const screen of SCREENS) {
    const app = await openApp({ table: screen.table });
    const { page } = app;
    await screen.open?.(page);
    for (const cls of screen.moving) await until(() => page.locator("." + cls).count(), `${cls} on ${screen.name}`);
    await endlessAre(page, screen.moving, "running", screen.name);
    // The focus goes with every endless animation half-way through a cycle, kept in `held`.
    await page.evaluate(() => {
      window.held = document.getAnimations().filter((a) => a.effect.getTiming().iterations === Infinity);
      for (const a of window.held) {
        const { delay, duration } = a.effect.getTiming();
        a.currentTime = delay + duration / 2;
      }
      document.hasFocus = () => false;
      window.dispatchEvent(new Event("blur"));
    });
    await endlessAre(page, screen.moving, "paused", `${screen.name}, inactive`);
    // A pause takes hold once the animation is ready.
    await page.evaluate(() => Promise.all(window.held.map((a) => a.ready)));
    const held = await looks(page, screen.moving);
    assert.deepEqual(held.filter(atRest), [], `${screen.name}, held mid-cycle`);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.deepEqual(await looks(page, screen.moving), held, `${screen.name}, still held`);
    await setFocus(page, true);
    await endlessAre(page, screen.moving, "running", `${screen.name}, active again`);
    const restarted = await page.evaluate(() =>
      document.getAnimations().filter((a) => {
        const { iterations, delay, duration } = a.effect.getTiming();
        return iterations === Infinity && !(window.held.includes(a) && a.currentTime >= delay + duration / 2);
      }).length,
    );
    assert.equal(restarted, 0, `${screen.name}: the endless animations go on from where they were held`);

    await setMotion(page, "reduce");
    for (const focused of [true, false]) {
      await setFocus(page, focused);
      const what = `${screen.name}, reduced motion${focused ? "" : ", inactive"}`;
      // The slots' transitions take them from where the pulse left them to their own opacity.
      await until(
        () => page.evaluate(() => document.getAnimations().every((a) => a.effect.getTiming().iterations === Infinity || a.playState === "finished")),
        `${what}: the transitions' end`,
      );
      const endless = await page.evaluate(() => document.getAnimations().filter((a) => a.effect.getTiming().iterations === Infinity).length);
      assert.equal(endless, 0, `${what}: endless animations`);
      assert.deepEqual((await looks(page, screen.moving)).filter((look) => !atRest(look)), [], `${what}: not at rest`);
    }
    await setFocus(page, true);
    await setMotion(page, "no-preference");
    await endlessAre(page, screen.moving, "running", `${screen.name}, motion again`);
    assert.deepEqual(app.errors, []);
    await app.close();
  }
});

test("reduced motion switched while the page runs, both ways, on a page that opened under it", async () => {
  const [screen] = SCREENS;
  const app = await openApp({ table: screen.table });
  const { page } = app;
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.reload();
  await screen.open(page);
  await until(() => page.locator(".spinner-ring").count(), "the spinner");
  const look = () =>
    page.evaluate(() => ({
      reduced: document.documentElement.classList.contains("reduced-motion"),
      endless: document.getAnimations().filter((a) => a.effect.getTiming().iterations === Infinity).length,
    }));
  const spinners = await page.locator(".spinner-ring").count();
  for (const [motion, want] of [
    [null, { reduced: true, endless: 0 }],
    ["no-preference", { reduced: false, endless: spinners }],
    ["reduce", { reduced: true, endless: 0 }],
    ["no-preference", { reduced: false, endless: spinners }],
  ]) {
    if (motion) await setMotion(page, motion);
    const what = motion ?? "opened under reduced motion";
    await until(async () => JSON.stringify(await look()) === JSON.stringify(want), `${what}: ${JSON.stringify(want)}`);
  }
  assert.deepEqual(app.errors, []);
  await app.close();
});

test("every endless animation of the style sheet takes its play state from --endless and its name from --endless-name", async () => {
  const app = await openApp();
  const { endless, keyframes, names, motionQueries } = await app.page.evaluate(() => {
    // The style rules, those inside media queries and other group rules among them.
    const rules = (list) => [...list].flatMap((r) => [r, ...(r.cssRules ? rules(r.cssRules) : [])]);
    const all = rules([...document.styleSheets].flatMap((s) => [...s.cssRules]));
    return {
      endless: all
        .filter((r) => r instanceof CSSStyleRule && r.style.animationIterationCount.split(",").some((n) => n.trim() === "infinite"))
        .map((r) => [r.selectorText, r.style.animationPlayState, r.style.animationName]),
      keyframes: all.filter((r) => r instanceof CSSKeyframesRule).map((r) => r.name),
      names: all
        .filter((r) => r instanceof CSSStyleRule && r.style.getPropertyValue("--endless-name"))
        .map((r) => [r.selectorText, r.style.getPropertyValue("--endless-name").trim(), r.parentRule?.cssText.split("{")[0].trim() ?? null]),
      motionQueries: all.filter((r) => r.conditionText?.includes("prefers-reduced-motion")).map((r) => r.conditionText),
    };
  });
  for (const cls of ["live-indicator", "live-badge", "spinner-ring", "picking", "current"])
    assert.ok(endless.some(([sel]) => sel.includes("." + cls)), `an endless rule for ${cls}`);
  assert.deepEqual(
    endless.filter(([, state]) => state !== "var(--endless)"),
    [],
    "endless rules with a play state of their own",
  );
  // Under reduced motion --endless-name is none; otherwise the fallback names the keyframes.
  assert.deepEqual(
    endless.filter(([, , name]) => !keyframes.includes(/^var\(--endless-name, ([\w-]+)\)$/.exec(name)?.[1])),
    [],
    "endless rules whose name is not var(--endless-name, <their keyframes>)",
  );
  // WebKitGTK does not apply a reduced-motion media query again when the desktop's setting changes; the
  // root class that follows it does.
  assert.deepEqual(names, [[":root.reduced-motion", "none", null]], "the rules that set --endless-name");
  assert.deepEqual(motionQueries, [], "rules under a reduced-motion media query");
  await app.close();
});

test("behind another window the threat section that arrives and a card that enters later reach their full look", async () => {
  const game = fx("live-state.json");
  const app = await openApp({ clock: 0, table: liveTable({ poll_live_game: { value: { ...game, pollingState: "idle" } } }) });
  await until(() => app.page.locator(".waiting-message").count(), "waiting view");
  await setFocus(app.page, false);
  await app.script({ poll_live_game: { value: game } });
  await app.page.clock.runFor(2000);
  await until(() => app.page.locator(".threat-card").count(), "threat cards");
  await endlessAre(app.page, ["live-indicator", "live-badge"], "paused", "game started behind another window");
  await shown(app.page, [".threat-analysis-section", ".threat-card"]);

  // A later answer moves Darius from the low threats to the secondary ones: a new card enters.
  const later = fx("threat-analysis.json");
  later.secondary.push(later.lowThreat.pop());
  later.lowThreat = [];
  await app.script({ get_threat_analysis: { value: later } });
  await app.page.clock.runFor(5000);
  await until(async () => (await app.page.locator(".secondary-threats .threat-name").allTextContents()).includes("Darius"), "Darius's card");
  await shown(app.page, [".threat-analysis-section", ".threat-card"]);
  await endlessAre(app.page, ["live-badge"], "paused", "after the new card");
  assert.deepEqual(app.errors, []);
  await app.close();
});

test("a page that opens without the focus starts held; every tab reaches its full look", async () => {
  const app = await openApp({ focused: false, table: liveTable({ get_last_match: { value: null } }) });
  await until(() => app.page.locator(".threat-card").count(), "threat cards");
  await endlessAre(app.page, ["live-indicator", "live-badge"], "paused", "opened without the focus");
  await shown(app.page, [".threat-analysis-section", ".threat-card"]);
  for (const tab of ["Pre-Game", "Post-Game", "Live Game"]) {
    await app.page.getByRole("tab", { name: tab }).click();
    await shown(app.page, []);
    await endlessAre(app.page, ["live-indicator"], "paused", tab);
  }
  await setFocus(app.page, true);
  await endlessAre(app.page, ["live-indicator", "live-badge"], "running", "focused");
  assert.deepEqual(app.errors, []);
  await app.close();
});

test("the rune dialog reaches its full look when opened behind another window or just before", async () => {
  const app = await openApp({ table: withRecommendation() });
  await until(() => app.page.getByRole("button", { name: "Generate" }).isEnabled(), "Generate enabled");
  await app.page.getByRole("button", { name: "Generate" }).click();
  const click = () => app.page.locator(".rune-recommendation").click();
  const blur = () => setFocus(app.page, false);
  for (const [when, steps] of [
    ["just before the focus goes", [click, blur]],
    ["behind another window", [blur, click]],
  ]) {
    await setFocus(app.page, true);
    for (const step of steps) await step();
    await until(() => app.page.locator(".rune-popover").count(), `dialog opened ${when}`);
    await shown(app.page, [".rune-popover-overlay", ".rune-popover"]);
    await app.page.mouse.click(5, 5);
    await until(async () => (await app.page.locator(".rune-popover").count()) === 0, "dialog closed");
  }
  assert.deepEqual(app.errors, []);
  await app.close();
});

test("where nothing composites, the pulses move in steps of 0.1 and 1/15 of opacity and the spinner's rings in 48 a turn", async () => {
  const ease = [1, 0.933, 0.867, 0.8, 0.733, 0.667, 0.6];
  // Per class: the levels a cycle shows (or their number) and how often it changes.
  const STEPS = {
    picking: { levels: [1, 0.9, 0.8, 0.7, 0.6], changes: 8 },
    "live-indicator": { levels: ease, changes: 12 },
    "live-badge": { levels: ease, changes: 12 },
    "spinner-ring": { levels: 48, changes: 48 },
  };
  for (const screen of SCREENS) {
    const app = await openApp({ table: screen.table });
    await screen.open?.(app.page);
    for (const cls of screen.moving) await until(() => app.page.locator("." + cls).count(), `${cls} on ${screen.name}`);
    await app.page.evaluate(() => document.documentElement.classList.add("no-compositing"));
    for (const cls of screen.moving.filter((c) => c in STEPS)) {
      // One cycle of the class's first endless animation, sampled at 1,200 moments.
      const { levels, changes } = await app.page.evaluate((c) => {
        const a = document.getAnimations().find((x) => x.effect.getTiming().iterations === Infinity && x.effect.target.classList.contains(c));
        const { delay, duration } = a.effect.getTiming();
        a.pause();
        const seen = [];
        for (let i = 0; i < 1200; i++) {
          a.currentTime = delay + (duration * i) / 1200;
          const s = getComputedStyle(a.effect.target);
          seen.push(c === "spinner-ring" ? s.transform : Math.round(s.opacity * 1000) / 1000);
        }
        return { levels: [...new Set(seen)], changes: seen.filter((v, i) => v !== seen.at(i - 1)).length };
      }, cls);
      const want = STEPS[cls];
      assert.deepEqual(
        { levels: typeof want.levels === "number" ? levels.length : levels.sort((x, y) => y - x), changes },
        want,
        `${cls} on ${screen.name}`,
      );
    }
    await app.close();
  }
});

test("an inactive window starts no transition; the active one does", async () => {
  const app = await openApp();
  // Clicks a tab; answers, before the page draws again, whether it is the active one and the transitions running.
  const click = (name) =>
    app.page.evaluate(async (n) => {
      const tab = [...document.querySelectorAll(".tab-btn")].find((b) => b.textContent === n);
      tab.click();
      for (let i = 0; i < 100 && !tab.classList.contains("active"); i++) await null;
      return { active: tab.classList.contains("active"), transitions: document.getAnimations().filter((a) => a instanceof CSSTransition).length };
    }, name);
  const active = await click("Post-Game");
  assert.ok(active.active && active.transitions > 0, JSON.stringify(active));
  await until(() => app.page.evaluate(() => !document.getAnimations().some((a) => a instanceof CSSTransition)), "the transitions' end");
  await setFocus(app.page, false);
  assert.deepEqual(await click("Pre-Game"), { active: true, transitions: 0 });
  assert.deepEqual(app.errors, []);
  await app.close();
});
