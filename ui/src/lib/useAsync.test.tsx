import { describe, expect, it } from "vitest";
import { Profiler } from "react";
import { act, render } from "@testing-library/react";
import { type AsyncCall, type AsyncOptions, sameJson, useAsync } from "./useAsync";

/** A call that answers when the test says so. */
function held<T>() {
  let answer: (v: T) => void = () => {};
  const call = () => new Promise<T>((r) => (answer = r));
  return { call, answer: (v: T) => act(async () => answer(v)) };
}

type Value = { items: number[] } | null;

/** The hook in a component, with the number of renders committed. */
function counted(options: AsyncOptions) {
  const renders = { n: 0 };
  const hook: { result: { current: AsyncCall<Value> } } = { result: { current: undefined as never } };
  function Host() {
    hook.result.current = useAsync<Value>(null, options);
    return null;
  }
  render(
    <Profiler id="host" onRender={() => renders.n++}>
      <Host />
    </Profiler>,
  );
  return { hook, renders };
}

describe("useAsync", () => {
  it.each([
    // options, renders committed by a first call (start, answer), then by a second one with an equal answer
    ["by default", {}, [1, 1], [1, 1], false],
    ["without busy", { tracksBusy: false }, [0, 1], [0, 1], false],
    ["keeping equal answers", { keepsEqual: true }, [1, 1], [1, 1], true],
    ["both", { tracksBusy: false, keepsEqual: true }, [0, 1], [0, 0], true],
  ])("%s", async (_n, options, first, second, kept) => {
    const { hook, renders } = counted(options);
    for (const [i, expected] of [first, second].entries()) {
      const { call, answer } = held<{ items: number[] }>();
      const before = renders.n;
      const shown = hook.result.current.value;
      act(() => void hook.result.current.run(call));
      expect(renders.n - before).toBe(expected[0]);
      expect(hook.result.current.busy).toBe(!("tracksBusy" in options));
      await answer({ items: [1, 2] });
      expect(renders.n - before).toBe(expected[0] + expected[1]);
      expect(hook.result.current.value).toEqual({ items: [1, 2] });
      expect(hook.result.current.busy).toBe(false);
      if (i === 1) expect(hook.result.current.value === shown).toBe(kept);
    }
    // A different answer always replaces the value.
    const { call, answer } = held<{ items: number[] }>();
    act(() => void hook.result.current.run(call));
    await answer({ items: [1, 3] });
    expect(hook.result.current.value).toEqual({ items: [1, 3] });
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
  ])("sameJson(%j, %j) is %s", (a, b, same) => {
    expect(sameJson(a, b)).toBe(same);
    expect(sameJson(b, a)).toBe(same);
  });
});
