import { describe, expect, it, vi } from "vitest";
import { BRIDGE_MISSING, errorText, invoke } from "./bridge";

function installHandler(reply: (msg: string) => unknown) {
  const postMessage = vi.fn(async (msg: string) => reply(msg));
  window.webkit = { messageHandlers: { korvane: { postMessage } } };
  return postMessage;
}

describe("invoke", () => {
  it("posts the command and its arguments as one JSON text", async () => {
    const post = installHandler(() => JSON.stringify({ ok: true, value: 3 }));
    await invoke("get_data_status");
    await invoke("get_threat_analysis", { enemies: [] });
    expect(post.mock.calls.map((c) => JSON.parse(c[0]))).toEqual([
      { cmd: "get_data_status", args: {} },
      { cmd: "get_threat_analysis", args: { enemies: [] } },
    ]);
  });

  it.each([
    ["value", JSON.stringify({ ok: true, value: { item_count: 5 } }), { item_count: 5 }],
    ["null value", JSON.stringify({ ok: true, value: null }), null],
    ["parsed object", { ok: true, value: [1, 2] }, [1, 2]],
  ])("resolves with the envelope's %s", async (_name, reply, expected) => {
    installHandler(() => reply);
    await expect(invoke("x")).resolves.toEqual(expected);
  });

  it.each([
    ["error text", JSON.stringify({ ok: false, error: "Not connected to League Client" }), "Not connected to League Client"],
    ["unreadable reply", "not json", "Unreadable reply to x"],
    ["reply without ok", JSON.stringify({ value: 1 }), "Unreadable reply to x"],
  ])("rejects with the bare text on %s", async (_name, reply, text) => {
    installHandler(() => reply);
    await expect(invoke("x")).rejects.toBe(text);
  });

  it("rejects when the shell's handler is missing", async () => {
    await expect(invoke("x")).rejects.toBe(BRIDGE_MISSING);
  });
});

describe("errorText", () => {
  it.each([
    ["text", "boom", "boom"],
    ["Error", new Error("bad"), "bad"],
    ["number", 42, "42"],
  ])("turns a %s rejection into text", (_name, value, text) => {
    expect(errorText(value)).toBe(text);
  });
});
