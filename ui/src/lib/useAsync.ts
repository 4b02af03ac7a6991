// Request state: a value that keeps an equal answer, and a request's value, error and busy flag.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../bridge";
import { Flag } from "./flag";

const plain = (v: unknown): v is Record<string, unknown> => (v as object | null)?.constructor === Object;

/** Whether two answers read from JSON are the same value; any other object (a Map) only equals itself. */
export function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((v, i) => sameJson(v, b[i]));
  if (!plain(a) || !plain(b)) return false;
  const ka = Object.keys(a);
  return ka.length === Object.keys(b).length && ka.every((k) => Object.prototype.hasOwnProperty.call(b, k) && sameJson(a[k], b[k]));
}

/**
 * A value whose setter keeps the value on show (the same object) when the next one is equal to it, so
 * that nothing renders and what it feeds sees no change.
 */
export function useKept<T>(initial: T): [T, (next: T) => void] {
  const [value, setValue] = useState(initial);
  // The value as last set: an update that changes nothing is never handed to React.
  const last = useRef(initial);
  const keep = useCallback((next: T) => {
    if (sameJson(last.current, next)) return;
    last.current = next;
    setValue(() => next);
  }, []);
  return [value, keep];
}

/** What a failure leaves in the state; nothing (void) keeps value and error as they are. */
export type OnFailure<T> = (err: unknown) => { value?: T; error?: string | null } | void;

const showError = (err: unknown) => ({ error: errorText(err) });

/**
 * `run(call)` turns `busy` on and clears the error; the answer becomes the value (an equal one keeps it),
 * a failure what `onFailure` makes of it (by default its text as the error). The newest call wins: an
 * answer or failure of a call older than the one on show is dropped (`onFailure` is not called for it),
 * and `busy` turns off only when the newest call ends. `reset(value)` shows a value newer than every call
 * in flight: their outcomes are dropped and `busy` turns off. `busy` is a flag: only the components that
 * read it render when it changes. `run` resolves with the answer, and with undefined for a failure, a
 * dropped answer or an answer after unmount. `run` and `reset` keep their identity.
 */
export function useAsync<T>(initial: T, { busy: startsBusy = false } = {}) {
  const [value, keep] = useKept(initial);
  const [error, setError] = useKept<string | null>(null);
  const [busy] = useState(() => new Flag(startsBusy));

  const live = useRef(false);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  // Calls and resets are numbered; `shown` is the number of the one whose outcome is on show.
  const calls = useRef({ issued: 0, shown: 0 });
  const run = useCallback(
    async (call: () => Promise<T>, onFailure: OnFailure<T> = showError): Promise<T | undefined> => {
      const n = ++calls.current.issued;
      busy.set(true);
      setError(null);
      // Whether this call's outcome may be shown: nothing newer is on show and the component is mounted.
      const wins = () => {
        if (!live.current || n < calls.current.shown) return false;
        calls.current.shown = n;
        return true;
      };
      try {
        const answer = await call();
        if (!wins()) return undefined;
        keep(answer);
        return answer;
      } catch (err) {
        if (!wins()) return undefined;
        const left = onFailure(err);
        if (left) {
          if ("value" in left) keep(left.value as T);
          if ("error" in left) setError(left.error ?? null);
        }
        return undefined;
      } finally {
        if (n === calls.current.issued) busy.set(false);
      }
    },
    [busy, keep, setError],
  );

  const reset = useCallback(
    (value: T) => {
      calls.current.shown = ++calls.current.issued;
      busy.set(false);
      keep(value);
      setError(null);
    },
    [busy, keep, setError],
  );

  return { value, error, busy, run, reset };
}

export type AsyncCall<T> = ReturnType<typeof useAsync<T>>;
