import { afterEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { App } from "./App";
import { ModeProvider } from "./ModeProvider";
import { type BridgeTable, fakeBridge } from "./test-bridge";
import { champSelectState, liveGameState } from "./test-records";
import { FRAME_MS } from "./lib/useAfterFrame";
import type { LivePollingState, MlRecommendation } from "./lib/records";
import { recordSpinners } from "./test-dom";

const champion = (id: string, key: string, name: string) => ({ id, key, name });

describe("App start-up", () => {
  it("applies the default picks the champion list allows, and reads the newest version", async () => {
    const data = {
      Darius: champion("Darius", "122", "Darius"),
      LeeSin: champion("LeeSin", "64", "Lee Sin"),
      Jinx: champion("Jinx", "222", "Jinx"),
    };
    const fetch = vi.fn(async (url: string) => ({
      json: async () => (url.endsWith("/api/versions.json") ? ["15.2.1"] : { data }),
    }));
    vi.stubGlobal("fetch", fetch);
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const bridge = fakeBridge({
      check_lcu_available: { value: false },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 5, ddragon_version: null } },
      get_all_items: { value: [] },
    });
    const { container } = render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    // The sync banner shows until the item count is known.
    expect(container.querySelector(".sync-banner-text")!.textContent).toBe("No items loaded");
    await act(async () => {});
    expect(bridge.calls.map((c) => c.cmd)).toEqual(["check_lcu_available", "check_live_game", "get_data_status", "get_all_items"]);
    expect(log).toHaveBeenCalledWith("[Startup] check_live_game result:", false);
    expect(container.querySelector(".sync-banner")).toBeNull();
    // No MissFortune: no own pick, yet the role becomes BOTTOM; missing enemies stay empty.
    expect(container.querySelector(".ally-panel .champion-slot")).toBeNull();
    expect((container.querySelector(".role-select select") as HTMLSelectElement).value).toBe("BOTTOM");
    expect([...container.querySelectorAll(".enemy-panel .champion-select")].map((e) => e.querySelector(".champion-select-selected span")?.textContent ?? null)).toEqual([
      "Darius",
      "Lee Sin",
      null,
      "Jinx",
      null,
    ]);
    expect(container.querySelector(".generate-btn")!.getAttribute("aria-disabled")).toBe("true");
    expect(fetch.mock.calls.map((c) => c[0]).filter((u) => u.endsWith("versions.json"))).toHaveLength(2);
    vi.unstubAllGlobals();
  });
});

describe("App item lookup", () => {
  it("is loaded again after a sync, failing with the start-up text", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => ({ json: async () => ({ data: {} }) })));
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const bridge = fakeBridge({
      check_lcu_available: { value: false },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 0, ddragon_version: null } },
      get_all_items: { value: [] },
      sync_items_meraki: { value: 310 },
    });
    render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    await act(async () => {});
    bridge.table.get_all_items = { error: "database is locked" };
    const before = bridge.calls.length;
    await act(async () => fireEvent.click(screen.getByText("Sync Items")));
    expect(bridge.calls.slice(before).map((c) => c.cmd)).toEqual(["sync_items_meraki", "get_data_status", "get_all_items"]);
    expect(error).toHaveBeenCalledWith("Failed to load items:", "database is locked");
    vi.unstubAllGlobals();
  });
});

// Champion select complete in League-client mode: the recommendation is asked for at every poll.
const member = (championId: number) => ({ championId, summonerId: 1, isLocked: true, role: null });
const complete = champSelectState({
  phase: "complete",
  myChampion: member(21),
  myRole: "BOTTOM",
  enemies: [member(2), member(3), member(4), member(5), member(6)],
});

describe("App recommendation spinner", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it.each([
    ["within a frame", FRAME_MS - 2, [false, false]],
    ["after a frame", 200, [true, false]],
  ])("an answer %s", async (_n, answerMs, shown) => {
    vi.useFakeTimers();
    vi.stubGlobal("fetch", vi.fn(async () => ({ json: async () => ({ data: {} }) })));
    const bridge = fakeBridge({
      check_lcu_available: { value: true },
      connect_to_lcu: { value: { connected: true, summoner_name: "Tester", error: null } },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 5, ddragon_version: null } },
      get_all_items: { value: [] },
      poll_champ_select: { value: complete },
      poll_live_game: { value: liveGameState() },
      get_ml_recommendation: () => new Promise((r) => setTimeout(() => r({ recommendations: [] } as unknown as MlRecommendation), answerMs)),
    });
    const { container } = render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    const mounted = recordSpinners(container, ".loading-spinner-container .loading-message");
    const spinner = () => container.querySelector(".recommendations-panel .loading-message")?.textContent ?? null;
    await act(async () => {});
    expect(bridge.count("get_ml_recommendation")).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(answerMs - 1));
    expect(spinner() !== null).toBe(shown[0]);
    if (shown[0]) expect(spinner()).toBe("Generating recommendations...");
    await act(() => vi.advanceTimersByTimeAsync(2));
    expect(spinner() !== null).toBe(shown[1]);
    // The next polls ask again, and behave alike.
    for (let i = 0; i < 2; i++) await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(bridge.count("get_ml_recommendation")).toBe(3);
    expect(mounted.length > 0).toBe(shown[0]);
    expect(new Set(mounted)).toEqual(new Set(shown[0] ? ["Generating recommendations..."] : []));
  });
});

describe("App requests at equal poll answers", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });
  const enemy = { championName: "A", championId: 1, items: [], kda: { kills: 0, deaths: 0, assists: 0 }, cs: 0, level: 1, estimatedGold: 1, position: "" };
  const game = (pollingState: LivePollingState) => liveGameState({ pollingState, gameMode: "CLASSIC", myChampionId: 21, enemies: [enemy] });

  // Every poll answers the same; the recommendation requests made by the end of each of three waits.
  it.each([
    ["a complete champion select asks at each", { poll_champ_select: { value: complete } }, [0, 1500, 1500], [1, 2, 3]],
    ["a finalizing one asks nothing", { poll_champ_select: { value: { ...complete, phase: "finalizing" as const } } }, [0, 1500, 1500], [0, 0, 0]],
    ["a connected game asks at each", { check_live_game: { value: true }, poll_live_game: { value: game("connected") } }, [0, 2000, 5000], [1, 2, 3]],
    ["an idle one asks nothing", { check_live_game: { value: true }, poll_live_game: { value: game("idle") } }, [0, 2000, 2000], [0, 0, 0]],
  ])("%s", async (_n, table: BridgeTable, waits, asked) => {
    vi.useFakeTimers();
    vi.stubGlobal("fetch", vi.fn(async () => ({ json: async () => ({ data: {} }) })));
    const lcu = "poll_champ_select" in table;
    const bridge = fakeBridge({
      check_lcu_available: { value: lcu },
      connect_to_lcu: { value: { connected: true, summoner_name: "Tester", error: null } },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 5, ddragon_version: null } },
      get_all_items: { value: [] },
      poll_live_game: { value: liveGameState() },
      get_ml_recommendation: { value: { recommendations: [] } as unknown as MlRecommendation },
      check_adaptive_model_available: { value: false },
      check_threat_recommender_available: { value: false },
      get_threat_analysis: { error: "x" },
      ...table,
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "log").mockImplementation(() => {});
    render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    const seen = [];
    for (const ms of waits) {
      await act(() => vi.advanceTimersByTimeAsync(ms));
      seen.push(bridge.count("get_ml_recommendation"));
    }
    expect(seen).toEqual(asked);
  });
});

describe("App switch to LCU Mode", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  // The client is found by the first check (at start-up) or by the second; the focus is where the player left it.
  it.each([
    ["at start-up, nothing focused", 1, null, [], "body"],
    ["later, the manual role focused", 2, ["combobox", "Role"], ["LCU Mode: picks from the League client"], "LCU Mode"],
    ["later, Win focused", 2, ["button", "Win"], ["LCU Mode: picks from the League client"], "Win"],
    ["later, nothing focused (the player in the League client)", 2, null, ["LCU Mode: picks from the League client"], "body"],
  ] as const)("%s", async (_n, foundAt, focus, said, focused) => {
    vi.useFakeTimers();
    vi.stubGlobal("fetch", vi.fn(async () => ({ json: async () => ({ data: {} }) })));
    const bridge = fakeBridge({
      check_lcu_available: { value: foundAt === 1 },
      connect_to_lcu: { value: { connected: true, summoner_name: "Tester", error: null } },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 5, ddragon_version: null } },
      get_all_items: { value: [] },
      poll_champ_select: { value: champSelectState({ inChampSelect: false }) },
    });
    vi.spyOn(console, "log").mockImplementation(() => {});
    const { container } = render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    await act(async () => {});
    if (foundAt === 2) {
      if (focus) screen.getByRole(focus[0], { name: focus[1] }).focus();
      bridge.table.check_lcu_available = { value: true };
      await act(() => vi.advanceTimersByTimeAsync(5000));
    }
    expect(screen.getByRole("button", { name: "LCU Mode" }).getAttribute("aria-pressed")).toBe("true");
    expect(container.querySelector(".role-select")).toBeNull();
    const region = [...container.querySelectorAll('[role="status"]')].map((r) => [...r.children].map((p) => p.textContent));
    expect(region).toEqual([said]);
    const active = document.activeElement!;
    expect(active === document.body ? "body" : active.textContent).toBe(focused);
  });
});
