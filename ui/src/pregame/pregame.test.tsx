import { StrictMode } from "react";
import { describe, expect, it } from "vitest";
import { act, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import { BuildSection } from "./BuildSection";
import { fakeBridge } from "../test-bridge";
import { ChampionSearch } from "./ChampionPicks";
import { ChampSelectTracker } from "./ChampSelectTracker";
import { RuneRecommendationCard, SummonerRecommendationCard } from "./RuneCards";
import { WhyModePanel } from "./WhyModePanel";
import { usePreGame } from "./usePreGame";
import type { SourceMode } from "../header/LcuStatus";
import { getStoredRecommendation } from "../lib/recommendationStorage";
import { hearAnnouncements } from "../lib/announce";
import { autoRecommendationRequest, bestChampion, pickerOptions, teamMembers } from "../lib/pregameLogic";
import type { ChampSelectMember, ChampSelectState, MlRecommendation, RuneRecommendation } from "../lib/records";
import type { ChampionInfo } from "../lib/types";

const champs = (n: number): ChampionInfo[] => Array.from({ length: n }, (_, i) => ({ id: `C${i}`, key: i + 1, name: `Champ ${i}` }));
const m = (championId: number, isLocked = true, role: string | null = null): ChampSelectMember => ({ championId, summonerId: 1, isLocked, role });
const state = (over: Partial<ChampSelectState>): ChampSelectState => ({
  status: "connected",
  inChampSelect: true,
  myChampion: m(1),
  myRole: "TOP",
  allies: [],
  enemies: [],
  phase: "complete",
  ...over,
});

describe("champion picker", () => {
  it.each([
    [10, 10, null],
    [11, 10, "+1 more..."],
  ])("%s matches show %s options", (n, shown, more) => {
    render(<ChampionSearch label="Top" champions={champs(n)} value={null} onChange={() => {}} />);
    const input = screen.getByPlaceholderText("Search champion...");
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: "CHAMP" } });
    expect(document.querySelectorAll(".champion-select-option")).toHaveLength(shown);
    expect(document.querySelector(".champion-select-more")?.textContent ?? null).toBe(more);
    fireEvent.mouseDown(document.body);
    expect(document.querySelector(".champion-select-dropdown")).toBeNull();
  });
});

describe("the champion Enter picks", () => {
  const named = (...names: string[]): ChampionInfo[] => names.map((name, i) => ({ id: `C${i}`, key: i + 1, name }));
  const list = named("Akali", "Anivia", "Kai'Sa", "Kalista", "Master Yi", "Nunu & Willump", "Sivir", "Vi", "Viego");

  it.each([
    ["an equal name before earlier ones that contain it", "Vi", "Vi"],
    ["the first that starts with it", "vie", "Viego"],
    ["a start before an earlier name that contains it", "ka", "Kai'Sa"],
    ["a word's start", "yi", "Master Yi"],
    ["a word's start after punctuation", "will", "Nunu & Willump"],
    ["else the first match", "li", "Akali"],
    ["equal but for case and punctuation, though not a match", "KAISA", "Kai'Sa"],
    ["equal but for spaces and punctuation", "nunu willump", "Nunu & Willump"],
    ["none for an empty query", "", null],
    ["none for a blank query, which names with a blank contain", " ", null],
    ["none without a match", "xyz", null],
  ])("%s: %s picks %s", (_n, query, name) => {
    expect(bestChampion(list, query)?.name ?? null).toBe(name);
  });

  it.each([
    ["a best match after the tenth takes the tenth place", [...champs(11), ...named("Amp")], "amp", 10, 9, 2],
    ["a best match outside the matches is added", list, "kaisa", 1, 0, 0],
    ["an empty query highlights nothing", list, "", 9, -1, 0],
  ])("%s", (_n, champions, query, shown, best, more) => {
    const r = pickerOptions(champions, query);
    expect([r.options.length, r.best, r.more]).toEqual([shown, best, more]);
    if (best >= 0) expect(r.options[best]).toBe(bestChampion(champions, query));
  });
});

describe("League-client picks", () => {
  it.each([
    ["four locked enemies", [m(2), m(3), m(4), m(5)], null],
    ["one of five without a champion", [m(2), m(3), m(4), m(5), m(0)], null],
    ["one of five not locked", [m(2), m(3), m(4), m(5), m(6, false)], null],
    ["five locked, one unknown", [m(2), m(3), m(4), m(5), m(999)], ["C1", "C2", "C3", "C4", "999"]],
  ])("%s", (_n, enemies, sent) => {
    const req = autoRecommendationRequest(state({ enemies }), champs(10), "MIDDLE");
    expect(req?.enemies ?? null).toEqual(sent);
  });

  it.each([
    ["the client's role", "JUNGLE", "JUNGLE"],
    ["the manual role when the client has none", null, "MIDDLE"],
  ])("uses %s", (_n, myRole, role) => {
    const enemies = [m(2), m(3), m(4), m(5), m(6)];
    expect(autoRecommendationRequest(state({ enemies, myRole }), champs(10), "MIDDLE")?.role).toBe(role);
  });

  it.each([
    ["not complete", { phase: "finalizing" as const }],
    ["own pick not locked", { myChampion: m(1, false) }],
  ])("asks nothing when %s", (_n, over) => {
    expect(autoRecommendationRequest(state({ ...over, enemies: [m(2), m(3), m(4), m(5), m(6)] }), champs(10), "TOP")).toBeNull();
  });

  it("orders the team by role, unassigned last and unknown roles first", () => {
    const s = state({ allies: [m(2, true, null), m(3, true, "UTILITY"), m(4, true, "SOLO"), m(5, true, "TOP")], myRole: "MIDDLE" });
    expect(teamMembers(s, champs(10)).map((t) => t.champion?.name + (t.isSelf ? "*" : ""))).toEqual([
      "Champ 3",
      "Champ 4",
      "Champ 0*",
      "Champ 2",
      "Champ 1",
    ]);
  });
});

describe("champion-select tracker", () => {
  it.each([
    ["hovered, not locked", state({ myChampion: m(1, false), phase: "picking", enemies: [] }), ["Waiting for you to pick a champion..."]],
    [
      "locked with three enemies",
      state({ phase: "finalizing", enemies: [m(2), m(3), m(4), m(5, false), m(6, false)] }),
      ["Waiting for enemy picks... (3/5)"],
    ],
    ["all locked", state({ enemies: [m(2), m(3), m(4), m(5), m(6)] }), ["All picks complete! Generating recommendations..."]],
    [
      "a short enemy team",
      state({ enemies: [m(2), m(3)] }),
      ["Waiting for enemy picks... (2/5)", "All picks complete! Generating recommendations..."],
    ],
  ])("%s", (_n, s, lines) => {
    const { container } = render(<ChampSelectTracker state={s} champions={champs(4)} ddragonVersion="15.1.1" />);
    expect([...container.querySelectorAll(".tracker-status p")].map((p) => p.textContent)).toEqual(lines);
  });

  it("names unknown champions and gives them the profile icon", () => {
    const { container } = render(
      <ChampSelectTracker state={state({ myChampion: m(77), enemies: [m(0)] })} champions={[]} ddragonVersion="15.1.1" />,
    );
    expect(container.querySelector(".champion-card span")!.textContent).toBe("Champion #77");
    expect(container.querySelector(".champion-card img")!.getAttribute("src")).toMatch(/\/cdn\/15\.1\.1\/img\/profileicon\/29\.png$/);
    expect(container.querySelector(".enemy-slot.locked .pending-text")!.textContent).toBe("?");
  });
});

const runes = (over: Partial<RuneRecommendation> = {}): RuneRecommendation => ({
  primaryStyle: 8000,
  secondaryStyle: 8400,
  selections: [8010, 9111, 9104, 8299, 8444, 8242],
  statShards: [],
  winRate: 0.515,
  games: 10,
  confidence: 0.35,
  isFallback: false,
  ...over,
});

describe("rune and spell cards", () => {
  it("the rune dialog stays open where effects run twice on mount (shown, closed, shown again); the platform's close closes it", async () => {
    render(
      <StrictMode>
        <RuneRecommendationCard recommendation={runes()} />
      </StrictMode>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Rune Page: Conqueror, 52% WR" }));
    // The first close's event comes a task later, to a dialog already shown again.
    await act(() => new Promise((r) => setTimeout(r, 10)));
    expect(document.querySelector("dialog")?.open).toBe(true);
    // As Escape does.
    act(() => document.querySelector("dialog")!.close());
    await waitFor(() => expect(document.querySelector("dialog")).toBeNull());
  });

  it("grades the rounded rune win rate and an unknown keystone", () => {
    const { container } = render(<RuneRecommendationCard recommendation={runes({ selections: [9999, 9111, 9104, 8299, 8444, 8242] })} version="1" />);
    expect(container.querySelector(".rune-winrate")!.className).toBe("rune-winrate good");
    expect(container.querySelector(".rune-recommendation")!.getAttribute("title")).toBe("Rune 9999 - Click for details");
    expect(container.querySelector(".keystone-icon")!.getAttribute("src")).toMatch(/Styles\/\.png$/);
    expect(container.querySelector(".confidence-fill")!.className).toBe("confidence-fill medium");
    fireEvent.click(container.querySelector(".rune-recommendation")!);
    expect([...document.querySelectorAll(".rune-name")].map((e) => e.textContent)).toEqual([
      "",
      "Triumph",
      "Legend: Alacrity",
      "Last Stand",
      "Second Wind",
      "Unflinching",
    ]);
    expect(document.querySelectorAll(".rune-slot img")[2].getAttribute("src")).toMatch(/Precision\/LegendAlacrity\/LegendAlacrity\.png$/);
  });

  it("spell card: hover text with the warning, unrounded grade, low bar at 0.35", () => {
    const { container } = render(
      <SummonerRecommendationCard recommendation={{ spells: [4, 14], winRate: 0.51, games: 1234, confidence: 0.35, baseline: 0.53 }} version="15.1.1" />,
    );
    expect(container.querySelector(".summoner-recommendation")!.getAttribute("title")).toBe(
      "Flash + Ignite\nWin Rate: 51% (-2.0% vs 53% champ avg)\nSample: 1,234 games\nConfidence: Low (35%)\n⚠ Below champion average - consider alternatives",
    );
    expect([...container.querySelectorAll(".summoner-icon")].map((i) => i.getAttribute("src"))).toEqual([
      expect.stringMatching(/img\/spell\/SummonerFlash\.png$/),
      expect.stringMatching(/img\/spell\/SummonerDot\.png$/),
    ]);
    expect(container.querySelector(".summoner-delta")).toBeNull();
    expect(container.querySelector(".confidence-fill")!.className).toBe("confidence-fill low");
    const neutral = render(<SummonerRecommendationCard recommendation={{ spells: [4, 7], winRate: 0.515, games: 1, confidence: 1, baseline: 0.5 }} version="1" />);
    expect(neutral.container.querySelector(".summoner-winrate")!.className).toBe("summoner-winrate neutral");
  });
});

describe("the rune dialog's Apply Runes", () => {
  const other = runes({ primaryStyle: 8100, secondaryStyle: 8000, selections: [8112, 8139, 8138, 8135, 9111, 8014], statShards: [5008, 5008, 5001] });
  const apply = () => document.querySelector<HTMLButtonElement>(".apply-btn")!;
  const now = () => [apply().textContent, apply().getAttribute("aria-disabled"), document.querySelector(".apply-error")?.textContent ?? null];

  function open(push: () => Promise<null>) {
    const bridge = fakeBridge({ push_rune_page: push });
    const said: string[] = [];
    const stop = hearAnnouncements((t) => said.push(t));
    const view = render(<RuneRecommendationCard recommendation={runes()} />);
    fireEvent.click(screen.getByRole("button", { name: "Rune Page: Conqueror, 52% WR" }));
    const show = (r: RuneRecommendation) => view.rerender(<RuneRecommendationCard recommendation={r} />);
    return { bridge, said, show, done: () => (stop(), view.unmount()) };
  }

  it("a new page in the open dialog is offered afresh and applied as it is; the same page shown again stays applied", async () => {
    const { bridge, show, done } = open(async () => null);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Apply Runes" })));
    apply().focus();
    expect(now()).toEqual(["Applied!", "true", null]);
    show(runes());
    expect(now()).toEqual(["Applied!", "true", null]);
    show(other);
    // A new button, which keeps the focus that the one it replaces had.
    expect([...now(), document.activeElement]).toEqual(["Apply Runes", "false", null, apply()]);
    await act(async () => fireEvent.click(apply()));
    expect(bridge.calls.map((c) => c.args)).toEqual([
      { name: "Korvane Runes", primaryStyle: 8000, secondaryStyle: 8400, selections: runes().selections, statShards: [] },
      { name: "Korvane Runes", primaryStyle: 8100, secondaryStyle: 8000, selections: other.selections, statShards: other.statShards },
    ]);
    expect(now()).toEqual(["Applied!", "true", null]);
    done();
  });

  it.each(["done", "failed"])("an apply for the page before, %s after a new page came, ends unseen and unsaid", async (ends) => {
    let end = () => {};
    const { said, show, done } = open(
      () => new Promise<null>((ok, fail) => (end = () => (ends === "done" ? ok(null) : fail(new Error("Not connected"))))),
    );
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Apply Runes" })));
    expect(now()).toEqual(["Applying...", "true", null]);
    show(other);
    expect(now()).toEqual(["Apply Runes", "false", null]);
    await act(async () => end());
    expect([...now(), said]).toEqual(["Apply Runes", "false", null, []]);
    done();
  });
});

describe("Why-mode panel", () => {
  const rec = (entries: MlRecommendation["recommendations"]) =>
    ({ recommendations: entries, runes: null, summonerSpells: null }) as unknown as MlRecommendation;
  const entry = (winRate: number, confidenceScore: number) => ({ itemId: 1, winRate, adjustedWinRate: winRate, games: 10, confidenceScore, slot: null });

  it("colours a losing first item and shows an even delta without class", () => {
    const { container } = render(
      <WhyModePanel
        recommendation={rec([entry(0.47, 0.45), entry(0.5, 0.55)])}
        enemies={[null, { id: "A", key: 1, name: "A" }, null, null, { id: "B", key: 2, name: "B" }]}
        myChampion={null}
        role="BOTTOM"
        ddragonVersion="1"
        itemLookup={new Map()}
      />,
    );
    expect(container.querySelector(".why-kv-value")!.className).toBe("why-kv-value negative");
    expect(container.querySelector(".why-kv-value")!.textContent).toBe("-3.0%");
    const deltas = container.querySelectorAll(".delta-cell");
    expect(deltas[1].textContent).toBe("±0%");
    expect(deltas[1].className).toBe("delta-cell");
    expect((container.querySelector(".confidence-bar-fill") as HTMLElement).style.width).toBe("45%");
    expect([...container.querySelectorAll(".stat-card-value")].map((e) => e.textContent)).toEqual(["20", "50%", "-3.0%", "Apex Tier"]);
    expect([...container.querySelectorAll(".role-cell")].map((e) => e.textContent)).toEqual(["Top", "Jungle"]);
    expect([...container.querySelectorAll<HTMLElement>(".priority-fill")].map((e) => e.style.width)).toEqual(["100%", "85%"]);
    expect(container.querySelector(".why-title")!.textContent).toBe("Unknown");
    expect(container.querySelector(".why-subtitle")!.textContent).toBe("ADC • Full Analysis");
  });

  it("an empty list averages to 0% and shows no badge", () => {
    const { container } = render(
      <WhyModePanel recommendation={rec([])} enemies={[]} myChampion={null} role="TOP" ddragonVersion="1" itemLookup={new Map()} />,
    );
    expect([...container.querySelectorAll(".stat-card-value")].map((e) => e.textContent)).toEqual(["0", "0%", "+0.0%", "Apex Tier"]);
    expect(container.querySelector(".why-kv-badge")).toBeNull();
  });
});

describe("the recommendation kept for Post-Game", () => {
  const build = (itemId: number) => ({ championId: 1, role: "TOP", recommendations: [{ itemId }] }) as unknown as MlRecommendation;
  const complete = state({ enemies: [m(2), m(3), m(4), m(5), m(6)] });

  // Each League-client or manual request answers when the test says so, in any order.
  function host() {
    const answers: ((rec: MlRecommendation) => void)[] = [];
    fakeBridge({ get_ml_recommendation: () => new Promise<MlRecommendation>((r) => answers.push(r)) });
    const props = { sourceMode: "lcu" as SourceMode, champSelectState: complete, completeAnswers: 0, champions: champs(10), itemCount: 5 };
    const view = renderHook((p: typeof props) => usePreGame(p), { initialProps: props });
    const answer = (i: number, itemId: number) => act(async () => answers[i](build(itemId)));
    return { view, props, answer };
  }
  const kept = () => getStoredRecommendation()?.recommendation.recommendations[0].itemId;
  const shown = (view: ReturnType<typeof host>["view"]) => view.result.current.recommendation?.recommendations[0].itemId;

  it("an answer older than the one on show is neither shown nor kept: a second poll's, answered first", async () => {
    const { view, props, answer } = host();
    view.rerender({ ...props, completeAnswers: 1 });
    await answer(1, 20);
    await answer(0, 10);
    expect([shown(view), kept()]).toEqual([20, 20]);
  });

  it("a League-client answer arriving after Manual Mode's Generate is neither shown nor kept, before or after Generate's own", async () => {
    // The order of the answers (0: the client's, 1: Generate's) and what is shown and kept after each.
    for (const order of [
      [0, 1],
      [1, 0],
    ]) {
      localStorage.clear();
      const { view, props, answer } = host();
      view.rerender({ ...props, sourceMode: "manual" });
      act(() => {
        view.result.current.setMyChampion(champs(10)[0]);
        view.result.current.setEnemy(0, champs(10)[1]);
      });
      act(() => void view.result.current.generate());
      const seen = [];
      for (const i of order) {
        await answer(i, i ? 30 : 10);
        seen.push([shown(view), kept()]);
      }
      expect(seen, order.join()).toEqual(order[0] ? [[30, 30], [30, 30]] : [[undefined, undefined], [30, 30]]);
      view.unmount();
    }
  });
});

describe("build section imports", () => {
  it("an import that a new recommendation starts afresh ends unseen and unsaid, done or failed: the new build offers its own", async () => {
    const rec = (championId: number) => ({ role: "BOTTOM", championId, recommendations: [] }) as unknown as MlRecommendation;
    for (const ends of ["done", "failed"]) {
      let end = () => {};
      fakeBridge({
        get_all_items: { value: [] },
        push_item_set: () => new Promise<null>((done, fail) => (end = () => (ends === "done" ? done(null) : fail(new Error("Not connected"))))),
      });
      const said: string[] = [];
      const stop = hearAnnouncements((t) => said.push(t));
      const view = render(<BuildSection recommendation={rec(21)} runeRecommendation={null} items={new Map()} />);
      await act(async () => {});
      // A button whose text changes is a new element: each look finds it again.
      const button = () => document.querySelector<HTMLButtonElement>(".import-btn.items")!;
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Import Items" })));
      expect(button().textContent).toBe("Importing...");
      view.rerender(<BuildSection recommendation={rec(22)} runeRecommendation={null} items={new Map()} />);
      const now = () => [button().textContent, button().getAttribute("aria-disabled"), document.querySelector(".import-error"), said];
      expect(now(), ends).toEqual(["Import Items", "false", null, []]);
      await act(async () => end());
      expect(now(), ends).toEqual(["Import Items", "false", null, []]);
      stop();
      view.unmount();
    }
  });

  it("reads Importing... and refuses a press while the write runs and once done, keeping the focus", async () => {
    let done: (v: null) => void = () => {};
    const bridge = fakeBridge({ get_all_items: { value: [] }, push_item_set: () => new Promise<null>((r) => (done = r)) });
    const rec = { role: "BOTTOM", championId: 21, recommendations: [] } as unknown as MlRecommendation;
    render(<BuildSection recommendation={rec} runeRecommendation={null} items={new Map()} />);
    await act(async () => {});
    const button = () => document.querySelector<HTMLButtonElement>(".import-btn.items")!;
    screen.getByRole("button", { name: "Import Items" }).focus();
    await act(async () => fireEvent.click(button()));
    for (const label of ["Importing...", "Imported!"]) {
      expect([button().textContent, button().getAttribute("aria-disabled"), document.activeElement]).toEqual([label, "true", button()]);
      await act(async () => fireEvent.click(button()));
      expect(bridge.count("push_item_set")).toBe(1);
      await act(async () => done(null));
    }
  });
});
