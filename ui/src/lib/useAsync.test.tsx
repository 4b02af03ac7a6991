import { describe, expect, it } from "vitest";
import { memo } from "react";
import { act, render } from "@testing-library/react";
import { type AsyncCall, sameJson, useAsync } from "./useAsync";
import { type Flag, useFlag } from "./flag";

/** A call that answers when the test says so. */
function held<T>() {
  let answer: (v: T) => void = () => {};
  const call = () => new Promise<T>((r) => (answer = r));
  return { call, answer: (v: T) => act(async () => answer(v)) };
}

type Value = { items: number[] } | null;

/** The hook in a component, with the renders of that component and of a reader of its busy flag. */
function counted() {
  const renders = { owner: 0, reader: 0 };
  const hook: { result: { current: AsyncCall<Value> } } = { result: { current: undefined as never } };
  const Reader = memo(function Reader({ busy }: { busy: Flag }) {
    renders.reader++;
    return useFlag(busy) ? <p>busy</p> : null;
  });
  function Host() {
    renders.owner++;
    // An inline option object at every render.
    hook.result.current = useAsync<Value>(null, { busy: false });
    return <Reader busy={hook.result.current.busy} />;
  }
  const view = render(<Host />);
  return { hook, renders, view, rerender: () => view.rerender(<Host />) };
}

describe("useAsync", () => {
  it("renders its owner for a new value only; busy renders its reader alone; an equal answer keeps the value", async () => {
    const { hook, renders, view } = counted();
    // answer, renders of the owner alone, whether the value on show is kept
    const steps: [{ items: number[] }, number, boolean][] = [
      [{ items: [1, 2] }, 1, false],
      [{ items: [1, 2] }, 0, true],
      [{ items: [1, 3] }, 1, false],
    ];
    for (const [answer, rendered, kept] of steps) {
      const { call, answer: give } = held<{ items: number[] }>();
      const before = { ...renders };
      const shown = hook.result.current.value;
      act(() => void hook.result.current.run(call));
      expect(hook.result.current.busy.get()).toBe(true);
      expect(view.container.textContent).toBe("busy");
      await give(answer);
      expect(hook.result.current.busy.get()).toBe(false);
      expect(view.container.textContent).toBe("");
      expect(renders.reader - before.reader).toBe(2);
      expect(renders.owner - before.owner).toBe(rendered);
      expect(hook.result.current.value).toEqual(answer);
      expect(hook.result.current.value === shown).toBe(kept);
    }
  });

  it("keeps run and reset across renders", () => {
    const { hook, renders, rerender } = counted();
    const { run, reset, busy } = hook.result.current;
    rerender();
    expect(renders.owner).toBe(2);
    expect(hook.result.current.run).toBe(run);
    expect(hook.result.current.reset).toBe(reset);
    expect(hook.result.current.busy).toBe(busy);
  });

  it("a failure shows its text, keeps the value, and ends busy; the next call clears the error", async () => {
    const { hook } = counted();
    await act(() => hook.result.current.run(async () => ({ items: [1] })));
    const shown = hook.result.current.value;
    await act(() => hook.result.current.run(() => Promise.reject(new Error("boom"))));
    expect(hook.result.current.value).toBe(shown);
    expect([hook.result.current.error, hook.result.current.busy.get()]).toEqual(["boom", false]);
    const { call, answer } = held<{ items: number[] }>();
    act(() => void hook.result.current.run(call));
    expect(hook.result.current.error).toBeNull();
    await answer({ items: [2] });
  });

  it("the newest call wins: an older outcome arriving later is dropped, and busy lasts until the newest call ends", async () => {
    const { hook } = counted();
    const now = () => [hook.result.current.value, hook.result.current.error, hook.result.current.busy.get()];
    const ended: (Value | undefined)[] = [];
    const start = (i: number, call: () => Promise<Value>) =>
      act(() => void hook.result.current.run(call).then((v) => (ended[i] = v)));
    const [a, b, c, d, e] = [held<Value>(), held<Value>(), held<Value>(), held<Value>(), held<Value>()];
    start(0, () => a.call().then(() => Promise.reject(new Error("old"))));
    start(1, b.call);
    start(2, c.call);
    await b.answer({ items: [2] });
    expect(now()).toEqual([{ items: [2] }, null, true]);
    await a.answer(null); // fails, older than the answer on show
    expect(now()).toEqual([{ items: [2] }, null, true]);
    await c.answer({ items: [3] });
    expect(now()).toEqual([{ items: [3] }, null, false]);
    start(3, d.call);
    start(4, e.call);
    await e.answer({ items: [5] });
    await d.answer({ items: [4] });
    expect(now()).toEqual([{ items: [5] }, null, false]);
    expect(ended).toEqual([undefined, { items: [2] }, { items: [3] }, undefined, { items: [5] }]);
  });

  it("a reset outranks every call in flight: their answers and failures are dropped unheard, and busy ends at once", async () => {
    const { hook, view } = counted();
    const now = () => [hook.result.current.value, hook.result.current.error, hook.result.current.busy.get()];
    const [a, b, c] = [held<Value>(), held<Value>(), held<Value>()];
    const heard: unknown[] = [];
    const ended: (Value | undefined)[] = [];
    act(() => void hook.result.current.run(a.call).then((v) => (ended[0] = v)));
    act(() => void hook.result.current.run(() => b.call().then(() => Promise.reject(new Error("late"))), (err) => void heard.push(err)).then((v) => (ended[1] = v)));
    act(() => hook.result.current.reset({ items: [9] }));
    expect(now()).toEqual([{ items: [9] }, null, false]);
    expect(view.container.textContent).toBe("");
    await a.answer({ items: [1] });
    await b.answer(null);
    expect(now()).toEqual([{ items: [9] }, null, false]);
    expect([heard, ended]).toEqual([[], [undefined, undefined]]);
    // A call after the reset is shown as ever.
    act(() => void hook.result.current.run(c.call));
    expect(hook.result.current.busy.get()).toBe(true);
    await c.answer({ items: [3] });
    expect(now()).toEqual([{ items: [3] }, null, false]);
  });

  it.each([
    [{ a: [1, { b: null }] }, { a: [1, { b: null }] }, true],
    [{ a: 1, b: 2 }, { b: 2, a: 1 }, true],
    [{ a: [1, 2] }, { a: [2, 1] }, false],
    [{ a: undefined }, { b: undefined }, false],
    [{ a: 1 }, { a: 1, b: 1 }, false],
    [[], {}, false],
    [null, {}, false],
    [0, false, false],
    [new Map([[1, "a"]]), new Map([[2, "b"]]), false],
  ])("sameJson(%j, %j) is %s", (a, b, same) => {
    expect(sameJson(a, b)).toBe(same);
    expect(sameJson(b, a)).toBe(same);
  });
});
