import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render } from "@testing-library/react";
import { AdaptiveRecommendationCard, BuildReferenceBar } from "./BuildReference";
import { ThreatRecommendationCard, SituationalAdviceCard } from "./AdviceCards";
import { LiveWhyPanel } from "./LiveWhyPanel";
import { ThreatAnalysisSection, ThreatCard } from "./ThreatAnalysisSection";
import { LiveGameScreen } from "./LiveGameScreen";
import { ModeProvider } from "../ModeProvider";
import { fakeBridge } from "../test-bridge";
import { FRAME_MS } from "../lib/useAfterFrame";
import { liveGameState } from "../test-records";
import type {
  AdaptiveItemRecommendation,
  EnemyState,
  EnemyThreat,
  EvidenceLevel,
  Item,
  LiveGameState,
  MlRecommendation,
  ThreatAnalysis,
  ThreatRecommendation,
  ThreatTier,
} from "../lib/records";
import { recordSpinners } from "../test-dom";
import { hearAnnouncements } from "../lib/announce";

const live = (over: Partial<LiveGameState> = {}) =>
  liveGameState({ pollingState: "connected", gameMode: "CLASSIC", gameTime: 65.9, myGold: 12345, ...over });
const recs = (...ids: number[]) =>
  ({
    recommendations: ids.map((itemId) => ({ itemId, winRate: 0.55, adjustedWinRate: 0.48, games: 5, confidenceScore: 0.47, slot: null })),
  }) as MlRecommendation;
const texts = (c: Element, sel: string) => [...c.querySelectorAll(sel)].map((e) => e.textContent);
// The Live tab as the app shows it at its `answers`-th answer of a connected game.
const liveScreen = (state: LiveGameState, answers: number) => (
  <ModeProvider>
    <LiveGameScreen state={state} answers={answers} champions={[]} preGameBuild={null} itemLookup={new Map()} />
  </ModeProvider>
);

describe("build reference bar", () => {
  it("with a plan: counts owned path items, twice when held twice", () => {
    const { container } = render(
      <BuildReferenceBar state={live({ myItems: [11, 11, 99] })} preGameBuild={recs(11, 12, 13, 14, 15, 16)} myChampion={null} version="1" />,
    );
    expect(texts(container, ".build-reference-progress")).toEqual(["2/6 items"]);
    expect(container.querySelectorAll(".item-checkmark")).toHaveLength(1);
    expect(texts(container, ".game-time")).toEqual(["1:05"]);
    expect(texts(container, ".gold-amount")).toEqual(["12,345g"]);
  });

  it("without a plan: the kept build items, title falls back to Live Game", () => {
    const { container } = render(
      <BuildReferenceBar state={live({ myItems: [3031, 0, 1001, 2003, 3006] })} preGameBuild={null} myChampion={null} version="1" />,
    );
    expect(texts(container, ".build-reference-title")).toEqual(["Live Game"]);
    expect(texts(container, ".build-reference-progress")).toEqual(["2/6 items"]);
    expect([...container.querySelectorAll(".build-reference-item img")].map((i) => i.getAttribute("src")!.split("/").pop())).toEqual([
      "3031.png",
      "3006.png",
    ]);
    expect(container.querySelector(".build-reference-champ")).toBeNull();
  });
});

describe("adaptive card", () => {
  const item = (itemId: number, deltaVsBaseline: number, extra: Partial<AdaptiveItemRecommendation> = {}): AdaptiveItemRecommendation => ({
    itemId,
    deltaVsBaseline,
    winProbability: 0.5 + deltaVsBaseline,
    confidence: 0.734,
    reasoning: "",
    counteredThreats: [],
    compositionSummary: { physicalRatio: 0, magicRatio: 0, tankCount: 0, assassinCount: 0, dominantPattern: "mixed" },
    recommendationReason: "",
    ...extra,
  });

  it("skips owned items, ranks by delta, lists three alternatives and the threat icons", () => {
    const threats = [
      { championId: 62, championName: "Wukong", archetype: "ad_bruiser", threatContribution: 0.42, isPrimary: true },
      { championId: 5, championName: "Dr. Mundo", archetype: "tank", threatContribution: 0.2, isPrimary: false },
    ];
    const response = {
      items: [item(1, 0.2), item(2, 0.05), item(3, 0.1, { counteredThreats: threats, reasoning: "why" }), item(4, 0.01), item(5, -0.02), item(6, 0)],
      modelVersion: "1.0.0",
      gameContext: { gamePhase: "overtime", goldState: "behind" },
    };
    const { container } = render(
      <AdaptiveRecommendationCard response={response} currentItems={[1]} myGold={500} ddragonVersion="1" showDetailedReasoning champions={[]} />,
    );
    expect(texts(container, ".adaptive-delta")).toEqual(["KV: +10.0%"]);
    expect(texts(container, ".adaptive-confidence")).toEqual(["73% conf"]);
    expect(texts(container, ".context-badge")).toEqual(["MID", "BEHIND"]);
    expect(texts(container, ".alternative-delta")).toEqual(["+5.0%", "+1.0%", "+0.0%"]);
    expect(texts(container, ".adaptive-reasoning")).toEqual(["why"]);
    const icons = [...container.querySelectorAll(".threat-icon-mini")];
    expect(icons[0].getAttribute("title")).toBe("Wukong (42%)");
    expect(icons[0].querySelector("img")!.getAttribute("src")).toMatch(/champion\/MonkeyKing\.png$/);
    expect(icons[1].querySelector("img")!.getAttribute("src")).toMatch(/champion\/DrMundo\.png$/);
    expect(texts(container, ".threat-archetype")).toEqual(["ad bruiser", "tank"]);
  });

  it("uses the champion list's static id when it knows the champion", () => {
    const response = {
      items: [item(2, 0.1, { counteredThreats: [{ championId: 145, championName: "Kai'Sa", archetype: "x", threatContribution: 1, isPrimary: false }] })],
      modelVersion: "1.0.0",
      gameContext: { gamePhase: "early", goldState: "ahead" },
    };
    const { container } = render(
      <AdaptiveRecommendationCard
        response={response}
        currentItems={[]}
        myGold={0}
        ddragonVersion="1"
        showDetailedReasoning={false}
        champions={[{ id: "Kaisa", key: 145, name: "Kai'Sa" }]}
      />,
    );
    expect(container.querySelector(".threat-icon-mini img")!.getAttribute("src")).toMatch(/champion\/Kaisa\.png$/);
  });

  it("says its first item by name, once while it stays first, and nothing when it shows nothing", () => {
    const said: string[] = [];
    const stop = hearAnnouncements((t) => said.push(t));
    const lookup = new Map([[2, { name: "Rapid Firecannon" } as Item]]);
    const card = (items: AdaptiveItemRecommendation[], owned: number[]) => (
      <AdaptiveRecommendationCard
        response={{ items, modelVersion: "1", gameContext: { gamePhase: "early", goldState: "even" } }}
        currentItems={owned}
        myGold={0}
        ddragonVersion="1"
        showDetailedReasoning={false}
        itemLookup={lookup}
      />
    );
    const { rerender } = render(card([item(1, 0.1), item(2, 0.05)], [1]));
    rerender(card([item(1, 0.1), item(2, 0.05)], [1]));
    rerender(card([item(1, 0.1)], [1]));
    rerender(card([item(2, 0.05), item(3, 0.2)], []));
    expect(said).toEqual(["Next item: Rapid Firecannon", "Next item: Item 3"]);
    stop();
  });

  it("shows nothing when every item is owned", () => {
    const { container } = render(
      <AdaptiveRecommendationCard
        response={{ items: [item(1, 0.1)], modelVersion: "1", gameContext: { gamePhase: "early", goldState: "even" } }}
        currentItems={[1]}
        myGold={0}
        ddragonVersion="1"
        showDetailedReasoning={false}
      />,
    );
    expect(container.innerHTML).toBe("");
  });
});

describe("advice cards", () => {
  it("threat card: nothing without categories, an unknown evidence level reads GENERAL", () => {
    const base = { threatArchetype: "x", threatDisplayName: "Tank", goldBucket: "even", goldDisplay: "Even", evidenceLevel: "Odd" as EvidenceLevel, explanation: "e" };
    expect(render(<ThreatRecommendationCard recommendation={{ ...base, categories: [] }} primaryThreatName="A" />).container.innerHTML).toBe("");
    const cat = { category: "a", displayName: "Armor", winrate: 0.5, sampleSize: 0, winrateStderr: 0, deltaVsBaseline: 0 };
    const { container } = render(<ThreatRecommendationCard recommendation={{ ...base, categories: [cat] }} primaryThreatName="A" />);
    expect(texts(container, ".evidence-badge")).toEqual(["GENERAL"]);
    expect(container.querySelector(".category-delta")).toBeNull();
    expect(container.querySelector(".sample-size")).toBeNull();
    expect(container.querySelector(".gold-state-badge")!.className).toBe("gold-state-badge even");
  });

  it("situational card: only the avoid row, unknown state as even", () => {
    const { container } = render(
      <SituationalAdviceCard advice={{ gameState: "weird", prioritize: [], avoid: [3031], reasoning: "r" }} ddragonVersion="1" />,
    );
    expect(container.firstElementChild!.className).toBe("situational-advice-card state-even");
    expect(texts(container, ".items-label")).toEqual(["Avoid:"]);
    expect(container.querySelector(".situational-item-icon")!.className).toBe("situational-item-icon avoid-item");
  });
});

describe("live why panel", () => {
  const adj = (delta: number) => ({ enemyName: "E" + delta, enemyChampionId: 1, winRateVsEnemy: 0.5, gamesVsEnemy: 1, delta });
  it.each([
    ["a next item outside the plan", [11, 12], 99, "Item 13"],
    ["a next item in the plan", [11, 12], 14, null],
    ["as many owned as planned", [11, 12, 13, 14, 15, 16], 99, null],
  ])("deviation box with %s", (_n, owned, next, planned) => {
    const rec = recs(next);
    rec.recommendations[0].matchupAdjustments = [adj(0.02), adj(0.021), adj(-0.03)];
    const { container } = render(
      <LiveWhyPanel recommendation={rec} originalPlan={recs(11, 12, 13, 14, 15, 16)} liveState={live({ myItems: owned })} ddragonVersion="1" itemLookup={new Map()} />,
    );
    expect(container.querySelector(".deviation-value")?.textContent ?? null).toBe(planned);
    expect([...container.querySelectorAll(".matchup-item")].map((e) => e.className)).toEqual(["matchup-item", "matchup-item strong", "matchup-item weak"]);
    expect(texts(container, ".matchup-delta")[0]).toBe("+2.0%");
    expect(texts(container, ".confidence")).toEqual(["47% confidence"]);
  });

  it("seven owned build items: six completed, no current slot", () => {
    const { container } = render(
      <LiveWhyPanel recommendation={recs(1)} originalPlan={null} liveState={live({ myItems: [11, 12, 13, 14, 15, 16, 17] })} ddragonVersion="1" itemLookup={new Map()} />,
    );
    expect(container.querySelectorAll(".current-build .build-slot.completed")).toHaveLength(6);
    expect(container.querySelector(".build-slot.current")).toBeNull();
    expect(container.querySelector(".original-plan")).toBeNull();
  });
});

describe("threat analysis", () => {
  const threat = (over: Partial<EnemyThreat> = {}): EnemyThreat => ({
    championId: 1,
    championName: "Zed",
    threatScore: 7.25,
    threatTier: "unknown" as ThreatTier,
    buildCluster: "on_hit",
    damageProfile: { physicalRatio: 0.333, magicRatio: 0.333, trueRatio: 0.334, isBurst: false, isHealer: false, isShielder: false },
    tags: ["A", "B", "C"],
    scalingFactor: 1,
    ...over,
  });

  it("card: tier fallback, cluster label, two tags, detail rows and the damage split", () => {
    const { container } = render(<ThreatCard threat={threat()} isPrimary showDetailedStats />);
    expect(texts(container, ".threat-tier")).toEqual(["EVEN"]);
    expect(texts(container, ".cluster-badge")).toEqual(["On-Hit"]);
    expect(texts(container, ".threat-tag")).toEqual(["A", "B"]);
    expect(texts(container, ".detail-value")).toEqual(["33% AD /33% AP / 33% True", "A, B, C"]);
    expect([...container.querySelectorAll<HTMLElement>(".damage-segment")].map((s) => s.style.width)).toEqual(["33%", "33%", "33%"]);
    const plain = render(<ThreatCard threat={threat({ buildCluster: null, tags: ["A", "B"], damageProfile: { ...threat().damageProfile, trueRatio: 0 } })} isPrimary={false} showDetailedStats />);
    expect(plain.container.querySelector(".cluster-badge")).toBeNull();
    expect(texts(plain.container, ".detail-value")).toEqual(["33% AD /33% AP"]);
  });

  it("analyzing until the first analysis, then keeps the last one while a new request runs and after a failure", async () => {
    const err = vi.spyOn(console, "error").mockImplementation(() => {});
    let release: (v: ThreatAnalysis | PromiseLike<ThreatAnalysis>) => void = () => {};
    const first: ThreatAnalysis = { primary: null, secondary: [threat()], lowThreat: [], teamComposition: { physicalCount: 2, magicCount: 2, tankCount: 1, hasHealing: false, hasShielding: false, dominantDamage: "mixed" } };
    const bridge = fakeBridge({ get_threat_analysis: () => new Promise((r) => (release = r)) });
    const enemy = { championName: "Zed", championId: 238, items: [1], kda: { kills: 1, deaths: 2, assists: 3 }, cs: 1, level: 1, estimatedGold: 9, position: "MIDDLE" } as EnemyState;
    // Each poll answer asks again, the same list included.
    const enemies = [enemy];
    const section = (answers: number) => <ThreatAnalysisSection enemies={enemies} answers={answers} ddragonVersion="1" showDetailedStats={false} />;
    const { container, rerender } = render(section(1));
    await act(async () => {});
    expect(texts(container, ".threat-loading")).toEqual(["Analyzing threats..."]);
    await act(async () => release(first));
    expect(bridge.calls[0].args).toEqual({ enemies: [{ championId: 238, championName: "Zed", position: "MIDDLE", kills: 1, deaths: 2, assists: 3, estimatedGold: 9, items: [1] }] });
    expect(texts(container, ".comp-parts")).toEqual(["Mixed Comp"]);
    rerender(section(2));
    await act(async () => {});
    expect(bridge.count("get_threat_analysis")).toBe(2);
    expect(container.querySelector(".threat-loading")).toBeNull();
    expect(container.querySelectorAll(".secondary-threats .threat-card")).toHaveLength(1);
    await act(async () => release(Promise.reject(new Error("x"))));
    bridge.table.get_threat_analysis = { error: "invalid args" };
    rerender(section(3));
    await act(async () => {});
    expect(err).toHaveBeenCalledWith("Failed to get threat analysis:", "invalid args");
    expect(container.querySelectorAll(".threat-card")).toHaveLength(1);
  });
});

describe("live screen requests", () => {
  // Answers that these tests do not read.
  const noThreats: ThreatAnalysis = {
    primary: null,
    secondary: [],
    lowThreat: [],
    teamComposition: { physicalCount: 0, magicCount: 0, tankCount: 0, hasHealing: false, hasShielding: false, dominantDamage: "mixed" },
  };
  const noAdvice: ThreatRecommendation = {
    threatArchetype: "",
    threatDisplayName: "",
    goldBucket: "even",
    goldDisplay: "Even",
    categories: [],
    evidenceLevel: "General",
    explanation: "",
  };
  beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());
  const enemy = (championName: string, estimatedGold: number) =>
    ({ championName, championId: estimatedGold, items: [], kda: { kills: 0, deaths: 0, assists: 0 }, cs: 0, level: 1, estimatedGold, position: "" }) as EnemyState;

  it.each([
    ["no champion id", live({ myChampionId: 0, myPosition: "TOP", enemies: [enemy("A", 1)] }), [], ["get_threat_recommendation"]],
    ["no position", live({ myChampionId: 21, enemies: [enemy("A", 1)] }), ["get_ml_recommendation"], []],
    ["no enemies", live({ myChampionId: 21, myPosition: "TOP" }), [], []],
  ])("with %s", async (_n, state, ml, threat) => {
    const bridge = fakeBridge({
      get_ml_recommendation: { value: recs(1) },
      check_adaptive_model_available: { value: true },
      get_adaptive_recommendation: { error: "x" },
      check_threat_recommender_available: { value: true },
      get_threat_recommendation: { error: "Threat recommender not available" },
      get_threat_analysis: { value: noThreats },
    });
    render(
      <ModeProvider>
        <LiveGameScreen state={state} answers={1} champions={[]} preGameBuild={null} itemLookup={new Map()} />
      </ModeProvider>,
    );
    await act(async () => {});
    expect(bridge.calls.filter((c) => c.cmd === "get_ml_recommendation").map((c) => c.cmd)).toEqual(ml);
    expect(bridge.calls.filter((c) => c.cmd === "get_threat_recommendation").map((c) => c.cmd)).toEqual(threat);
    if (ml.length) expect(bridge.calls.find((c) => c.cmd === "get_ml_recommendation")!.args.role).toBe("MIDDLE");
    expect(bridge.count("check_adaptive_model_available")).toBe(1);
  });

  it("asks again at each poll answer, an equal one (the same state) included; another render asks nothing", async () => {
    const bridge = fakeBridge({
      get_ml_recommendation: { value: recs(1) },
      check_adaptive_model_available: { value: true },
      get_adaptive_recommendation: { value: { items: [], modelVersion: "1", gameContext: { gamePhase: "mid", goldState: "even" } } },
      check_threat_recommender_available: { value: true },
      get_threat_recommendation: { value: noAdvice },
      get_threat_analysis: { value: noThreats },
    });
    const state = live({ myChampionId: 21, myPosition: "TOP", enemies: [enemy("A", 1)] });
    const screen = (answers: number) => liveScreen(state, answers);
    const asked = () =>
      (["get_ml_recommendation", "get_adaptive_recommendation", "get_threat_recommendation", "get_threat_analysis"] as const).map(bridge.count);
    const { rerender } = render(screen(1));
    await act(async () => {});
    expect(asked()).toEqual([1, 1, 1, 1]);
    for (const [answers, times] of [
      [2, 2],
      [2, 2],
      [3, 3],
    ]) {
      rerender(screen(answers));
      await act(async () => {});
      expect(asked()).toEqual([times, times, times, times]);
    }
    expect(bridge.count("check_adaptive_model_available") + bridge.count("check_threat_recommender_available")).toBe(2);
  });

  it.each([
    ["both within a frame", FRAME_MS - 2, FRAME_MS - 2, [false, false]],
    ["the adaptive one after a frame", FRAME_MS - 2, 200, [true, false]],
    ["the ML one after a frame", 200, 1, [true, false]],
  ])("updating spinner, answers %s", async (_n, mlMs, adaptiveMs, shown) => {
    vi.useFakeTimers();
    const after = <T,>(ms: number, value: T) => new Promise<T>((r) => setTimeout(() => r(value), ms));
    fakeBridge({
      get_ml_recommendation: () => after(mlMs, recs(1)),
      check_adaptive_model_available: { value: true },
      get_adaptive_recommendation: () => after(adaptiveMs, { items: [], modelVersion: "1", gameContext: { gamePhase: "mid", goldState: "even" } }),
      check_threat_recommender_available: { value: false },
      get_threat_analysis: { value: noThreats },
    });
    const state = live({ myChampionId: 21, myPosition: "TOP", enemies: [enemy("A", 1)] });
    const screen = (answers: number) => liveScreen(state, answers);
    const { container, rerender } = render(screen(0));
    const mounted = recordSpinners(container, ".loading-message");
    const spinner = () => container.querySelector(".next-item-panel .loading-message")?.textContent ?? null;
    await act(async () => {});
    // Each poll answer asks again, an equal one (the same state) included; the spinner behaves alike each time.
    for (let poll = 0; poll < 2; poll++) {
      if (poll) rerender(screen(poll));
      const last = Math.max(mlMs, adaptiveMs);
      await act(() => vi.advanceTimersByTimeAsync(last - 1));
      expect(spinner()).toBe(shown[0] ? "Updating recommendation..." : null);
      await act(() => vi.advanceTimersByTimeAsync(2));
      expect(spinner()).toBe(null);
    }
    expect(new Set(mounted)).toEqual(new Set(shown[0] ? ["Updating recommendation..."] : []));
    vi.useRealTimers();
  });

  it("sends the richest enemy, first listed on a tie", async () => {
    const bridge = fakeBridge({
      get_ml_recommendation: { value: recs(1) },
      check_adaptive_model_available: { value: false },
      check_threat_recommender_available: { value: true },
      get_threat_recommendation: { value: noAdvice },
      get_threat_analysis: { value: noThreats },
    });
    const state = live({ myChampionId: 21, myPosition: "TOP", myGold: 3000, enemies: [enemy("A", 100), enemy("B", 3000), { ...enemy("C", 3000), championId: 7 }] });
    render(
      <ModeProvider>
        <LiveGameScreen state={state} answers={1} champions={[]} preGameBuild={null} itemLookup={new Map()} />
      </ModeProvider>,
    );
    await act(async () => {});
    // Own gold earned by the enemies' rule: nothing but 65.9 s at 100 a minute, truncated to 109.
    expect(bridge.calls.find((c) => c.cmd === "get_threat_recommendation")!.args).toEqual({ role: "TOP", enemyChampionId: 3000, goldDiff: 109 - 3000 });
    expect(bridge.calls.find((c) => c.cmd === "get_ml_recommendation")!.args.gameState).toBe("even");
  });

  it("compares gold earned with gold earned, not the unspent gold", async () => {
    const bridge = fakeBridge({
      check_adaptive_model_available: { value: false },
      check_threat_recommender_available: { value: true },
      get_threat_recommendation: { value: noAdvice },
      get_ml_recommendation: { value: recs(1) },
      get_threat_analysis: { value: noThreats },
    });
    // Far ahead with everything spent: 39/3/20 and 290 CS at 30:00.9 earn 23,501 against 9,000.
    const state = live({
      myChampionId: 21,
      myPosition: "MIDDLE",
      myGold: 150,
      myKda: { kills: 39, deaths: 3, assists: 20 },
      myCs: 290,
      gameTime: 1800.9,
      enemies: [enemy("A", 9000), enemy("B", 4000)],
    });
    render(
      <ModeProvider>
        <LiveGameScreen state={state} answers={1} champions={[]} preGameBuild={null} itemLookup={new Map()} />
      </ModeProvider>,
    );
    await act(async () => {});
    expect(bridge.calls.find((c) => c.cmd === "get_threat_recommendation")!.args).toEqual({ role: "MIDDLE", enemyChampionId: 9000, goldDiff: 14501 });
  });
});
