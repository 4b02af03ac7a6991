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

/**
 * `run(call)` marks the state busy and clears the error; the answer becomes the value, a failure what
 * `onFailure` makes of it (by default its text as the error), and either ends busy. Answers that arrive
 * after unmount, or while `active` is false, are dropped; `run` then resolves with undefined, as it does
 * on a failure, and otherwise with the answer.
 */
export function useAsync<T>(initial: T, { active = true, busy = false }: { active?: boolean; busy?: boolean } = {}) {
  const [state, setState] = useState<AsyncState<T>>(() => ({ value: initial, busy, error: null }));
  const live = useRef(false);
  useEffect(() => {
    live.current = active;
    return () => {
      live.current = false;
    };
  }, [active]);

  const run = useCallback(async (call: () => Promise<T>, onFailure: OnFailure<T> = showError): Promise<T | undefined> => {
    setState((s) => (s.busy && s.error === null ? s : { ...s, busy: true, error: null }));
    try {
      const value = await call();
      if (!live.current) return undefined;
      setState((s) => ({ ...s, value, busy: false }));
      return value;
    } catch (err) {
      const left = onFailure(err);
      if (live.current) setState((s) => ({ ...s, ...left, busy: false }));
      return undefined;
    }
  }, []);

  /** Sets the value and clears the error; a call in flight stays busy. */
  const reset = useCallback((value: T) => setState((s) => ({ ...s, value, error: null })), []);

  return { ...state, run, reset };
}

export type AsyncCall<T> = ReturnType<typeof useAsync<T>>;
