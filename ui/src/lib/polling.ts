// The champion-select and live-game pollers.
import { useCallback, useEffect, useRef, useState } from "react";
import { pollChampSelect, pollLiveGame } from "./commands";
import type { ChampSelectState, LiveGameState, LivePollingState } from "./records";
import { useKept } from "./useAsync";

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

/**
 * Every answer equal to the last keeps it (the same object). `completeAnswers` counts the answers of a
 * complete champion select: the recommendation is asked for again at each.
 */
export function useChampSelectPolling(enabled: boolean): { state: ChampSelectState | null; completeAnswers: number } {
  const [state, keep] = useKept<ChampSelectState | null>(null);
  const [completeAnswers, setCompleteAnswers] = useState(0);
  const on = useRef(false);
  const poll = useOneAtATime(
    useCallback(async () => {
      const answer = await pollChampSelect().catch(() => null);
      // Answers that arrive while polling is off are dropped.
      if (!on.current) return;
      keep(answer);
      if (answer?.phase === "complete") setCompleteAnswers((n) => n + 1);
    }, [keep]),
  );
  useEffect(() => {
    if (!enabled) return;
    on.current = true;
    poll();
    const timer = setInterval(poll, CHAMP_SELECT_INTERVAL_MS);
    return () => {
      on.current = false;
      clearInterval(timer);
    };
  }, [enabled, poll]);
  return { state, completeAnswers };
}

/**
 * Every answer equal to the last keeps it (the same object). `connectedAnswers` counts the answers of a
 * connected game: the Live tab asks again at each. `onPollingState` (stable) hears every change of the
 * polling state an answer brings.
 */
export function useLiveGamePolling(onPollingState?: (pollingState: LivePollingState) => void) {
  const [state, keep] = useKept<LiveGameState | null>(null);
  const [connectedAnswers, setConnectedAnswers] = useState(0);
  const [isPolling, setIsPolling] = useState(false);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  const switched = useRef(false);
  const heard = useRef<LivePollingState | undefined>(undefined);

  // A failed round keeps the last state and counts as disconnected.
  const round = useCallback(async (): Promise<LivePollingState> => {
    const answer = await pollLiveGame().catch(() => null);
    if (!answer) return "disconnected";
    keep(answer);
    if (answer.pollingState === "connected") setConnectedAnswers((n) => n + 1);
    if (answer.pollingState !== heard.current) {
      heard.current = answer.pollingState;
      onPollingState?.(answer.pollingState);
    }
    return answer.pollingState;
  }, [keep, onPollingState]);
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

  return { state, connectedAnswers, isPolling, startPolling };
}
