// One asynchronous call's answer kept as state: value, busy, error.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../bridge";

export interface AsyncState<T> {
  value: T;
  busy: boolean;
  error: string | null;
}

/** What a failure leaves in the state; nothing (void) keeps value and error as they are. */
export type OnFailure<T> = (err: unknown) => Partial<Pick<AsyncState<T>, "value" | "error">> | void;

const showError = (err: unknown) => ({ error: errorText(err) });

/** Whether two answers read from JSON are the same value. */
export function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((v, i) => sameJson(v, b[i]));
  if (Array.isArray(b)) return false;
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  const ra = a as Record<string, unknown>;
  const rb = b as Record<string, unknown>;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(rb, k) && sameJson(ra[k], rb[k]));
}

export interface AsyncOptions<T = unknown> {
  /** False: answers are dropped (as after unmount). */
  active?: boolean;
  /** The initial busy flag. */
  busy?: boolean;
  /** False: `busy` stays as it is, so a call whose course nobody shows renders nothing until it ends. */
  tracksBusy?: boolean;
  /**
   * An answer equal to the value kept keeps that value (the same object), so what it feeds need not render
   * again; a function (a stable one) says it of each answer.
   */
  keepsEqual?: boolean | ((answer: T) => boolean);
}

/**
 * `run(call)` marks the state busy and clears the error; the answer becomes the value, a failure what
 * `onFailure` makes of it (by default its text as the error), and either ends busy. Answers that arrive
 * after unmount, or while `active` is false, are dropped; `run` then resolves with undefined, as it does
 * on a failure, and otherwise with the answer. A state update that changes nothing renders nothing.
 */
export function useAsync<T>(initial: T, { active = true, busy = false, tracksBusy = true, keepsEqual = false }: AsyncOptions<T> = {}) {
  const [state, setState] = useState<AsyncState<T>>(() => ({ value: initial, busy, error: null }));
  // The state as last set: an update that changes nothing is never handed to React.
  const last = useRef(state);
  const change = useCallback((next: (s: AsyncState<T>) => AsyncState<T>) => {
    const s = last.current;
    const n = next(s);
    if (n.value === s.value && n.busy === s.busy && n.error === s.error) return;
    last.current = n;
    setState(n);
  }, []);

  const live = useRef(false);
  useEffect(() => {
    live.current = active;
    return () => {
      live.current = false;
    };
  }, [active]);

  const run = useCallback(
    async (call: () => Promise<T>, onFailure: OnFailure<T> = showError): Promise<T | undefined> => {
      const busy = (s: AsyncState<T>, on: boolean) => (tracksBusy ? on : s.busy);
      change((s) => ({ ...s, busy: busy(s, true), error: null }));
      try {
        const answer = await call();
        if (!live.current) return undefined;
        const keeps = typeof keepsEqual === "function" ? keepsEqual(answer) : keepsEqual;
        const value = (s: AsyncState<T>) => (keeps && sameJson(s.value, answer) ? s.value : answer);
        change((s) => ({ ...s, value: value(s), busy: busy(s, false) }));
        return answer;
      } catch (err) {
        const left = onFailure(err);
        if (live.current) change((s) => ({ ...s, ...left, busy: busy(s, false) }));
        return undefined;
      }
    },
    [change, tracksBusy, keepsEqual],
  );

  /** Sets the value and clears the error; a call in flight stays busy. */
  const reset = useCallback((value: T) => change((s) => ({ ...s, value, error: null })), [change]);

  return { ...state, run, reset };
}

export type AsyncCall<T> = ReturnType<typeof useAsync<T>>;
