// The champion-select and live-game pollers.
import { useCallback, useEffect, useRef, useState } from "react";
import { pollChampSelect, pollLiveGame } from "./commands";
import type { ChampSelectState, LiveGameState } from "./types";

export const CHAMP_SELECT_INTERVAL_MS = 1500;
export const LIVE_FIRST_INTERVAL_MS = 2000;
export const LIVE_CONNECTED_INTERVAL_MS = 5000;

export function useChampSelectPolling(enabled: boolean): { state: ChampSelectState | null } {
  const [state, setState] = useState<ChampSelectState | null>(null);
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    const poll = () =>
      pollChampSelect().then(
        (s) => live && setState(s),
        () => live && setState(null),
      );
    poll();
    const timer = setInterval(poll, CHAMP_SELECT_INTERVAL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [enabled]);
  return { state };
}

export function useLiveGamePolling() {
  const [state, setState] = useState<LiveGameState | null>(null);
  const [isPolling, setIsPolling] = useState(false);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  const mounted = useRef(true);
  const fast = useRef({ switched: false }).current;

  const poll = useCallback(
    () =>
      pollLiveGame().then(
        (s) => {
          if (mounted.current) setState(s);
          return s.pollingState;
        },
        () => "disconnected",
      ),
    [],
  );

  const startPolling = useCallback(() => {
    if (timer.current) return;
    setIsPolling(true);
    poll();
    timer.current = setInterval(async () => {
      const result = await poll();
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
