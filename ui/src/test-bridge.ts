import { vi } from "vitest";

type Answer = { value?: unknown } | { error: string } | ((args: Record<string, unknown>) => unknown);

/** A fake shell handler: answers by command from `table`, and records every call. */
export function fakeBridge(table: Record<string, Answer>) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const postMessage = vi.fn(async (text: string) => {
    const { cmd, args } = JSON.parse(text);
    calls.push({ cmd, args });
    let entry = table[cmd];
    if (typeof entry === "function") entry = { value: await entry(args) };
    if (!entry) return JSON.stringify({ ok: false, error: "unscripted " + cmd });
    if ("error" in entry) return JSON.stringify({ ok: false, error: entry.error });
    return JSON.stringify({ ok: true, value: entry.value ?? null });
  });
  window.webkit = { messageHandlers: { korvane: { postMessage } } };
  return { calls, count: (cmd: string) => calls.filter((c) => c.cmd === cmd).length, table };
}
