import { after, test } from "node:test";
import assert from "node:assert/strict";
import { closeBrowser, liveTable, member, openApp, until } from "./harness.mjs";

after(closeBrowser);

// The screens that stay up while the player waits or plays, with the endless animations they show.
const SCREENS = [
  {
    name: "Live tab waiting for a game",
    table: { poll_live_game: { value: { pollingState: "idle" } } },
    open: (page) => page.getByRole("button", { name: "Live Game" }).click(),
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

// Each animation of the page: its element's classes, whether it is endless, its play state.
const animations = (page) =>
  page.evaluate(() =>
    document.getAnimations().map((a) => ({
      on: a.effect.target.className,
      endless: a.effect.getTiming().iterations === Infinity,
      state: a.playState,
    })),
  );
const setFocus = (page, focused) =>
  page.evaluate((f) => {
    document.hasFocus = () => f;
    window.dispatchEvent(new Event(f ? "focus" : "blur"));
  }, focused);

test("an inactive window holds every animation; the active one runs them again", async () => {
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
    const held = await endless("paused");
    assert.deepEqual(held.filter((a) => a.state === "running"), [], `${screen.name}: nothing runs`);

    await setFocus(app.page, true);
    await endless("running");
    assert.deepEqual(app.errors, []);
    await app.close();
  }
});
