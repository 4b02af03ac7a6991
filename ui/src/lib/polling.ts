// The champion-select and live-game pollers.
import { useCallback, useEffect, useRef, useState } from "react";
import { pollChampSelect, pollLiveGame } from "./commands";
import type { ChampSelectState, LiveGameState, LivePollingState } from "./records";

export const CHAMP_SELECT_INTERVAL_MS = 1500;
export const LIVE_FIRST_INTERVAL_MS = 2000;
export const LIVE_CONNECTED_INTERVAL_MS = 5000;

/**
 * One poll round at a time: a call made while the previous round is unanswered starts nothing and
 * gives null, so a slow core never has a queue of polls waiting for it.
 */
export function oneAtATime<T>(round: () => Promise<T>): () => Promise<T> | null {
  let busy = false;
  return () => {
    if (busy) return null;
    busy = true;
    return round().finally(() => {
      busy = false;
    });
  };
}

export function useChampSelectPolling(enabled: boolean): { state: ChampSelectState | null } {
  const [state, setState] = useState<ChampSelectState | null>(null);
  const on = useRef(false);
  // Answers that arrive while polling is off are dropped.
  const [poll] = useState(() =>
    oneAtATime(() =>
      pollChampSelect().then(
        (s) => on.current && setState(s),
        () => on.current && setState(null),
      ),
    ),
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
  return { state };
}

export function useLiveGamePolling() {
  const [state, setState] = useState<LiveGameState | null>(null);
  const [isPolling, setIsPolling] = useState(false);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  const mounted = useRef(true);
  const fast = useRef({ switched: false }).current;

  const [poll] = useState(() =>
    oneAtATime(
      (): Promise<LivePollingState> =>
        pollLiveGame().then(
          (s) => {
            if (mounted.current) setState(s);
            return s.pollingState;
          },
          () => "disconnected",
        ),
    ),
  );

  const startPolling = useCallback(() => {
    if (timer.current) return;
    setIsPolling(true);
    poll();
    timer.current = setInterval(async () => {
      const round = poll();
      if (!round) return; // the previous poll is still unanswered
      const result = await round;
      if (result === "connected" && timer.current && mounted.current && !fast.switched) {
        fast.switched = true;
        clearInterval(timer.current);
        timer.current = setInterval(poll, LIVE_CONNECTED_INTERVAL_MS);
      }
    }, LIVE_FIRST_INTERVAL_MS);
  }, [poll, fast]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      if (timer.current) clearInterval(timer.current);
      timer.current = null;
    };
  }, []);

  return { state, isPolling, startPolling };
}
