import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render, renderHook, screen } from "@testing-library/react";
import { useState } from "react";
import { useChampSelectPolling, useLiveGamePolling } from "./polling";
import { LcuStatus } from "../header/LcuStatus";
import { fakeBridge } from "../test-bridge";
import { champSelectState, liveGameState } from "../test-records";
import type { ChampSelectState, ConnectionStatus, LiveGameState, LivePollingState } from "./records";
import type { SourceMode } from "../header/LcuStatus";

function Host({ log }: { log: (m: SourceMode) => void }) {
  const [mode, setMode] = useState<SourceMode>("manual");
  const [onChange] = useState(() => (m: SourceMode) => {
    log(m);
    setMode(m);
  });
  return <LcuStatus currentMode={mode} onModeChange={onChange} />;
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

/** Answers that wait until the test releases them, oldest first. */
function heldAnswers<T>() {
  const waiting: ((v: T) => void)[] = [];
  return {
    answer: () => new Promise<T>((resolve) => waiting.push(resolve)),
    release: (value: T) => act(async () => waiting.shift()!(value)),
    get pending() {
      return waiting.length;
    },
  };
}

describe("live-game poller", () => {
  it("does nothing until started, then polls every 2,000 ms until a timed answer is connected, then every 5,000 ms", async () => {
    const states: LivePollingState[] = ["connected", "idle", "idle", "connected", "idle"];
    const bridge = fakeBridge({ poll_live_game: () => liveGameState({ pollingState: states.shift() ?? "idle" }) });
    const { result } = renderHook(() => useLiveGamePolling());
    await tick(10_000);
    expect(bridge.count("poll_live_game")).toBe(0);
    expect(result.current.isPolling).toBe(false);

    await act(async () => result.current.startPolling());
    expect(result.current.isPolling).toBe(true);
    expect(bridge.count("poll_live_game")).toBe(1);
    expect(result.current.state?.pollingState).toBe("connected");
    // The immediate answer does not change the interval.
    await tick(2000);
    expect(bridge.count("poll_live_game")).toBe(2);
    await tick(4000);
    expect(bridge.count("poll_live_game")).toBe(4); // this one answered connected
    await tick(4999);
    expect(bridge.count("poll_live_game")).toBe(4);
    await tick(1);
    expect(bridge.count("poll_live_game")).toBe(5);
    await tick(10_000);
    expect(bridge.count("poll_live_game")).toBe(7);
  });

  it("skips its ticks while a poll is unanswered; a late immediate answer is not a timed one", async () => {
    const held = heldAnswers<LiveGameState>();
    let quick: LivePollingState | null = null;
    const bridge = fakeBridge({ poll_live_game: () => (quick ? liveGameState({ pollingState: quick }) : held.answer()) });
    const { result } = renderHook(() => useLiveGamePolling());
    await act(async () => result.current.startPolling());
    await tick(2000);
    expect(bridge.count("poll_live_game")).toBe(1); // the immediate poll is still out
    await held.release(liveGameState({ pollingState: "connected" }));
    expect(result.current.state?.pollingState).toBe("connected");
    await tick(2000); // 4,000 ms: the first timed poll, held
    expect(bridge.count("poll_live_game")).toBe(2);
    await tick(4000);
    expect(bridge.count("poll_live_game")).toBe(2);
    await held.release(liveGameState({ pollingState: "idle" }));
    quick = "connected";
    await tick(2000); // 10,000 ms: a timed poll answered connected
    expect(bridge.count("poll_live_game")).toBe(3);
    await tick(4999);
    expect(bridge.count("poll_live_game")).toBe(3);
    quick = null;
    await tick(1); // 15,000 ms, held
    expect(bridge.count("poll_live_game")).toBe(4);
    await tick(10_000);
    expect(bridge.count("poll_live_game")).toBe(4);
    await held.release(liveGameState({ pollingState: "connected" }));
    quick = "connected";
    await tick(5000);
    expect(bridge.count("poll_live_game")).toBe(5);
    expect(held.pending).toBe(0);
  });

  it("keeps its identity and ignores a second start; a failed poll keeps the last state", async () => {
    let fail = false;
    const bridge = fakeBridge({ poll_live_game: () => { if (fail) throw new Error("x"); return liveGameState({ pollingState: "idle", gameTime: 1 }); } });
    const { result, rerender, unmount } = renderHook(() => useLiveGamePolling());
    const start = result.current.startPolling;
    await act(async () => start());
    rerender();
    expect(result.current.startPolling).toBe(start);
    await act(async () => result.current.startPolling());
    expect(bridge.count("poll_live_game")).toBe(1);
    bridge.table.poll_live_game = { error: "boom" };
    await tick(2000);
    expect(result.current.state?.gameTime).toBe(1);
    fail = true;
    unmount();
    await tick(20_000);
    expect(bridge.count("poll_live_game")).toBe(2);
  });
});

describe("champion-select poller", () => {
  it("polls at once and every 1,500 ms while enabled; keeps the last state when disabled; a failure clears it", async () => {
    const bridge = fakeBridge({ poll_champ_select: { value: champSelectState({ phase: "picking" }) } });
    const { result, rerender } = renderHook(({ on }) => useChampSelectPolling(on), { initialProps: { on: false } });
    await tick(3000);
    expect(bridge.count("poll_champ_select")).toBe(0);
    rerender({ on: true });
    await tick(0);
    expect(bridge.count("poll_champ_select")).toBe(1);
    await tick(3000);
    expect(bridge.count("poll_champ_select")).toBe(3);
    rerender({ on: false });
    await tick(6000);
    expect(bridge.count("poll_champ_select")).toBe(3);
    expect(result.current.state).toEqual(champSelectState({ phase: "picking" }));
    bridge.table.poll_champ_select = { error: "x" };
    rerender({ on: true });
    await tick(0);
    expect(result.current.state).toBeNull();
  });

  it("skips its ticks while a poll is unanswered, also across a switch off and on", async () => {
    const held = heldAnswers<ChampSelectState>();
    const bridge = fakeBridge({ poll_champ_select: () => held.answer() });
    const { result, rerender } = renderHook(({ on }) => useChampSelectPolling(on), { initialProps: { on: true } });
    await tick(4500);
    expect(bridge.count("poll_champ_select")).toBe(1);
    rerender({ on: false });
    rerender({ on: true });
    await tick(0);
    expect(bridge.count("poll_champ_select")).toBe(1);
    await held.release(champSelectState({ phase: "banning" }));
    expect(result.current.state).toEqual(champSelectState({ phase: "banning" }));
    bridge.table.poll_champ_select = { value: champSelectState({ phase: "picking" }) };
    await tick(1500);
    expect(bridge.count("poll_champ_select")).toBe(2);
    await tick(3000);
    expect(bridge.count("poll_champ_select")).toBe(4);
    expect(result.current.state).toEqual(champSelectState({ phase: "picking" }));
  });

  it("drops an answer that arrives while polling is off", async () => {
    const held = heldAnswers<ChampSelectState>();
    fakeBridge({ poll_champ_select: () => held.answer() });
    const { result, rerender } = renderHook(({ on }) => useChampSelectPolling(on), { initialProps: { on: true } });
    await tick(0);
    rerender({ on: false });
    await held.release(champSelectState({ phase: "complete" }));
    expect(result.current).toEqual({ state: null, completeAnswers: 0 });
  });
});

describe("League-client status", () => {
  it("never connects without a lockfile", async () => {
    const bridge = fakeBridge({ check_lcu_available: { value: false } });
    const onModeChange = vi.fn();
    render(<LcuStatus currentMode="manual" onModeChange={onModeChange} />);
    await tick(15_000);
    expect(bridge.count("check_lcu_available")).toBe(4);
    expect(bridge.count("connect_to_lcu")).toBe(0);
    expect(screen.getByText("LCU Not Found")).toBeTruthy();
    expect((screen.getByText("LCU Mode") as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    [false, ["lcu"]],
    [true, ["manual"]],
  ])("switches to the client once connected unless the user chose (chose first: %s)", async (choseFirst, modes) => {
    const bridge = fakeBridge({
      check_lcu_available: { value: true },
      connect_to_lcu: { value: { connected: false, summoner_name: null, error: "Failed to connect: x" } },
    });
    const onModeChange = vi.fn();
    render(<Host log={onModeChange} />);
    await tick(0);
    expect(screen.getByText("LCU Not Found")).toBeTruthy();
    if (choseFirst) await act(async () => screen.getByText("Manual Mode").click());
    bridge.table.connect_to_lcu = { value: { connected: true, summoner_name: "S", error: null } };
    await tick(5000);
    expect(screen.getByText("LCU Connected")).toBeTruthy();
    await tick(10_000);
    expect(onModeChange.mock.calls.map((c) => c[0])).toEqual(modes);
  });

  it("starts no check while one is unanswered, connect included; a late answer meets the mode now in force", async () => {
    const available = heldAnswers<boolean>();
    const connect = heldAnswers<ConnectionStatus>();
    const bridge = fakeBridge({ check_lcu_available: () => available.answer(), connect_to_lcu: () => connect.answer() });
    const onModeChange = vi.fn();
    const { rerender } = render(<LcuStatus currentMode="manual" onModeChange={onModeChange} />);
    await tick(10_000);
    expect(bridge.count("check_lcu_available")).toBe(1);
    await available.release(true);
    expect(bridge.count("connect_to_lcu")).toBe(1);
    rerender(<LcuStatus currentMode="lcu" onModeChange={onModeChange} />); // its immediate check is skipped
    await tick(10_000);
    expect(bridge.count("check_lcu_available")).toBe(1);
    await connect.release({ connected: true, summoner_name: "S", error: null });
    expect(screen.getByText("LCU Connected")).toBeTruthy();
    expect(onModeChange).not.toHaveBeenCalled();
    bridge.table.check_lcu_available = { value: false };
    await tick(5000);
    expect(bridge.count("check_lcu_available")).toBe(2);
    expect(screen.getByText("LCU Not Found")).toBeTruthy();
    await tick(10_000);
    expect(bridge.count("check_lcu_available")).toBe(4);
  });

  it("a failing check logs and reads as not found", async () => {
    const err = vi.spyOn(console, "error").mockImplementation(() => {});
    fakeBridge({ check_lcu_available: { error: "boom" } });
    render(<LcuStatus currentMode="lcu" onModeChange={() => {}} />);
    await tick(0);
    expect(err).toHaveBeenCalledWith("Status check failed:", "boom");
    expect(screen.getByText("LCU Not Found")).toBeTruthy();
  });
});

describe("equal poll answers", () => {
  // Every equal answer keeps the state on show and renders nothing, but for the count of the answers
  // that ask again: counted, each of the next three renders once.
  it.each([
    ["champion select, picking", champSelectState({ phase: "picking" }), [0, 0, 0]],
    ["champion select, complete", champSelectState({ phase: "complete" }), [2, 3, 4]],
  ])("%s", async (_n, answer, counts) => {
    fakeBridge({ poll_champ_select: { value: answer } });
    let renders = 0;
    const { result } = renderHook(() => (renders++, useChampSelectPolling(true)));
    await tick(0);
    const first = result.current.state;
    expect(first).toEqual(answer);
    for (const count of counts) {
      const before = renders;
      await tick(1500);
      expect(renders - before).toBe(count ? 1 : 0);
      expect(result.current.completeAnswers).toBe(count);
    }
    expect(result.current.state).toBe(first);
  });

  it.each([
    ["live game, idle", liveGameState({ pollingState: "idle" }), [0, 0, 0]],
    ["live game, connected", liveGameState({ pollingState: "connected" }), [2, 3, 4]],
  ])("%s", async (_n, answer, counts) => {
    fakeBridge({ poll_live_game: { value: answer } });
    let renders = 0;
    const { result } = renderHook(() => (renders++, useLiveGamePolling()));
    await act(async () => result.current.startPolling());
    const first = result.current.state;
    expect(first).toEqual(answer);
    for (const [i, count] of counts.entries()) {
      const before = renders;
      // One poll each: at 2,000 ms, then every 5,000 ms once connected.
      await tick(count && i ? 5000 : 2000);
      expect(renders - before).toBe(count ? 1 : 0);
      expect(result.current.connectedAnswers).toBe(count);
    }
    expect(result.current.state).toBe(first);
  });
});
