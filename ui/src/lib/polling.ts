// The champion-select and live-game pollers.
import { useCallback, useEffect, useRef, useState } from "react";
import { pollChampSelect, pollLiveGame } from "./commands";
import type { ChampSelectState, LiveGameState, LivePollingState } from "./records";
import { useAsync } from "./useAsync";

export const CHAMP_SELECT_INTERVAL_MS = 1500;
export const LIVE_FIRST_INTERVAL_MS = 2000;
export const LIVE_CONNECTED_INTERVAL_MS = 5000;

/**
 * One poll round at a time: a call made while the previous round is unanswered starts nothing and
 * gives null, so a slow core never has a queue of polls waiting for it. `round` must be stable.
 */
export function useOneAtATime<T>(round: () => Promise<T>): () => Promise<T> | null {
  const busy = useRef(false);
  return useCallback(() => {
    if (busy.current) return null;
    busy.current = true;
    return round().finally(() => {
      busy.current = false;
    });
  }, [round]);
}

const notComplete = (answer: ChampSelectState | null) => answer?.phase !== "complete";
const notConnected = (answer: LiveGameState | null) => answer?.pollingState !== "connected";

export function useChampSelectPolling(enabled: boolean): { state: ChampSelectState | null } {
  // Answers that arrive while polling is off are dropped.
  // Each answer of a complete champion select asks for the recommendation again: only other answers
  // equal to the last keep it.
  const { value: state, run } = useAsync<ChampSelectState | null>(null, {
    active: enabled,
    tracksBusy: false,
    keepsEqual: notComplete,
  });
  const poll = useOneAtATime(useCallback(() => run(pollChampSelect, () => ({ value: null })), [run]));
  useEffect(() => {
    if (!enabled) return;
    poll();
    const timer = setInterval(poll, CHAMP_SELECT_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [enabled, poll]);
  return { state };
}

/** `onPollingState` (stable) hears every change of the polling state an answer brings. */
export function useLiveGamePolling(onPollingState?: (pollingState: LivePollingState) => void) {
  // Each answer of a game asks the Live tab's requests again: only other answers equal to the last keep it.
  const { value: state, run } = useAsync<LiveGameState | null>(null, {
    tracksBusy: false,
    keepsEqual: notConnected,
  });
  const [isPolling, setIsPolling] = useState(false);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  const switched = useRef(false);
  const heard = useRef<LivePollingState | undefined>(undefined);

  // A failed round, or one answered after unmount, counts as disconnected.
  const round = useCallback(async (): Promise<LivePollingState> => {
    const answer = await run(pollLiveGame, () => {});
    if (!answer) return "disconnected";
    if (answer.pollingState !== heard.current) {
      heard.current = answer.pollingState;
      onPollingState?.(answer.pollingState);
    }
    return answer.pollingState;
  }, [run, onPollingState]);
  const poll = useOneAtATime(round);

  const startPolling = useCallback(() => {
    if (timer.current) return;
    setIsPolling(true);
    poll();
    timer.current = setInterval(async () => {
      const round = poll();
      if (!round) return; // the previous poll is still unanswered
      const result = await round;
      if (result === "connected" && timer.current && !switched.current) {
        switched.current = true;
        clearInterval(timer.current);
        timer.current = setInterval(poll, LIVE_CONNECTED_INTERVAL_MS);
      }
    }, LIVE_FIRST_INTERVAL_MS);
  }, [poll]);

  useEffect(
    () => () => {
      if (timer.current) clearInterval(timer.current);
      timer.current = null;
    },
    [],
  );

  return { state, isPolling, startPolling };
}
