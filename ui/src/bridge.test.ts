import { describe, expect, it, vi } from "vitest";
import { BRIDGE_MISSING, errorText, invoke } from "./bridge";
import { getDataStatus, getGoldEfficiency } from "./lib/commands";
import { fakeBridge } from "./test-bridge";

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

// The type check (npm run lint) fails when a scripted answer no longer fits its command.
describe("fake bridge", () => {
  it("takes only the commands of the table, each with its own arguments and answer", async () => {
    // @ts-expect-error a command the core does not have
    fakeBridge({ get_everything: { value: 1 } });
    const bridge = fakeBridge({
      get_data_status: { value: { item_count: 5, ddragon_version: null } },
      get_gold_efficiency: ({ itemId }) => itemId / 2,
      // @ts-expect-error a drifted answer: the flag written as text
      check_live_game: { value: "yes" },
    });
    // @ts-expect-error another command's answer
    bridge.table.get_all_items = { value: { item_count: 5, ddragon_version: null } };
    await expect(getDataStatus()).resolves.toEqual({ item_count: 5, ddragon_version: null });
    await expect(getGoldEfficiency({ itemId: 8 })).resolves.toBe(4);
  });
});
