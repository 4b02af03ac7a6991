import { after, test } from "node:test";
import assert from "node:assert/strict";
import { closeBrowser, fx, liveTable, member, openApp, until } from "./harness.mjs";

after(closeBrowser);

// The screens that stay up while the player waits or plays, with the endless animations they show.
const SCREENS = [
  {
    name: "Live tab waiting for a game",
    table: { poll_live_game: { value: { pollingState: "idle" } } },
    open: (page) => page.getByRole("tab", { name: "Live Game" }).click(),
    moving: [".spinner-ring"],
  },
  { name: "Live tab in a game", table: liveTable(), moving: [".live-indicator", ".live-badge"] },
  {
    name: "champion select",
    table: {
      check_lcu_available: { value: true },
      connect_to_lcu: { value: { connected: true, summoner_name: "Tester", error: null } },
      poll_champ_select: {
        value: {
          status: "connected",
          inChampSelect: true,
          myChampion: member(21, true, "BOTTOM"),
          myRole: "BOTTOM",
          allies: [member(0, false)],
          enemies: [member(238, false)],
          phase: "picking",
        },
      },
    },
    moving: [".champion-slot.picking"],
  },
];

// Each animation of the page: its element's classes and pseudo-element, CSS or script, endless, its play state.
const animations = (page) =>
  page.evaluate(() =>
    document.getAnimations().map((a) => ({
      on: a.effect.target.className,
      pseudo: a.effect.pseudoElement,
      css: a instanceof CSSAnimation,
      endless: a.effect.getTiming().iterations === Infinity,
      state: a.playState,
    })),
  );
/** Asserts that each class has an endless animation and that every endless animation of the page is in `state`. */
async function endlessAre(page, classes, state, what) {
  const all = await animations(page);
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
const setFocus = (page, focused) =>
  page.evaluate((f) => {
    document.hasFocus = () => f;
    window.dispatchEvent(new Event(f ? "focus" : "blur"));
  }, focused);

test("an inactive window holds every endless animation; the active one runs them again", async () => {
  for (const screen of SCREENS) {
    const app = await openApp({ table: screen.table });
    await screen.open?.(app.page);
    for (const selector of screen.moving) await until(() => app.page.locator(selector).count(), `${selector} on ${screen.name}`);
    const endless = async (state) => {
      const all = await animations(app.page);
      for (const selector of screen.moving) {
        const cls = selector.split(".").pop();
        assert.ok(all.some((a) => a.endless && a.on.split(" ").includes(cls)), `${screen.name}: ${cls} animates`);
      }
      assert.deepEqual(all.filter((a) => a.endless && a.state !== state), [], `${screen.name}: endless animations ${state}`);
      return all;
    };
    await endless("running");

    await setFocus(app.page, false);
    await endless("paused");

    await setFocus(app.page, true);
    await endless("running");
    assert.deepEqual(app.errors, []);
    await app.close();
  }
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
  const app = await openApp({ table: { get_ml_recommendation: { value: fx("recommendation.json") }, get_all_items: { value: fx("items.json") } } });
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

test("the hold covers script animations and pseudo-elements, started before the focus goes or after", async () => {
  const app = await openApp();
  // The start-up's changes to the document are over.
  await until(() => app.page.locator(".champion-select-selected").count().then((n) => n === 6), "default picks");
  // Probe elements: class "on" starts an endless CSS animation on ::after, after a delay as the spinner's rings
  // have; `spin` starts an endless script animation and answers its state at once, before any other script
  // runs; hovering one starts an endless CSS animation on ::before. Neither of the last two changes the document.
  await app.page.evaluate(() => {
    const style = document.createElement("style");
    style.textContent = `.probe { height: 20px; }
      .probe.on::after { content: ''; display: block; animation: spin 1s linear 10s infinite; }
      .probe:hover::before { content: ''; display: block; animation: pulse 1s infinite; }`;
    document.head.append(style);
    for (const name of ["before", "after"]) document.body.append(Object.assign(document.createElement("div"), { className: "probe " + name }));
  });
  const on = (name) => app.page.evaluate((n) => document.querySelector(".probe." + n).classList.add("on"), name);
  const spin = (name) =>
    app.page.evaluate(
      (n) => document.querySelector(".probe." + n).animate([{ opacity: 1 }, { opacity: 0.5 }], { duration: 1000, iterations: Infinity }).playState,
      name,
    );
  const byTarget = (a, b) => (a.on + a.pseudo).localeCompare(b.on + b.pseudo);
  const probes = async () =>
    (await animations(app.page))
      .filter((a) => a.on.startsWith("probe"))
      .map(({ on, pseudo, css, state }) => ({ on, pseudo, css, state }))
      .sort(byTarget);
  const expected = (state, hovered = []) =>
    ["probe after on", "probe before on"]
      .flatMap((on) => [
        { on, pseudo: null, css: false, state },
        { on, pseudo: "::after", css: true, state },
      ])
      .concat(hovered.map((on) => ({ on, pseudo: "::before", css: true, state })))
      .sort(byTarget);

  await on("before");
  assert.equal(await spin("before"), "running");
  await setFocus(app.page, false);
  await on("after");
  assert.equal(await spin("after"), "paused");
  assert.deepEqual(await probes(), expected("paused"));
  await app.page.hover(".probe.after");
  await until(async () => (await probes()).some((a) => a.pseudo === "::before"), "the hover's animation");
  await until(async () => (await probes()).every((a) => a.state === "paused"), "the hover's animation held");
  await setFocus(app.page, true);
  assert.deepEqual(await probes(), expected("running", ["probe after on"]));
  assert.deepEqual(app.errors, []);
  await app.close();
});
