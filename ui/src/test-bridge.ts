import { vi } from "vitest";
import type { Commands } from "./lib/commands";

export type Command = keyof Commands;
type Reply<C extends Command> = Commands[C]["answer"];
/** A command's scripted answer: its value, an error text, or a function of the call's arguments giving the value. */
export type Answer<C extends Command> =
  | { value: Reply<C> }
  | { error: string }
  | ((args: Commands[C]["args"]) => Reply<C> | Promise<Reply<C>>);
export type BridgeTable = { [C in Command]?: Answer<C> };

type AnyAnswer = { value: unknown } | { error: string } | ((args: unknown) => unknown);

/** A fake shell handler: answers by command from `table`, and records every call. */
export function fakeBridge(table: BridgeTable) {
  const calls: { cmd: Command; args: Record<string, unknown> }[] = [];
  const postMessage = vi.fn(async (text: string) => {
    const { cmd, args } = JSON.parse(text);
    calls.push({ cmd, args });
    let entry = (table as Record<string, AnyAnswer | undefined>)[cmd];
    if (typeof entry === "function") entry = { value: await entry(args) };
    if (!entry) return JSON.stringify({ ok: false, error: "unscripted " + cmd });
    if ("error" in entry) return JSON.stringify({ ok: false, error: entry.error });
    return JSON.stringify({ ok: true, value: entry.value ?? null });
  });
  window.webkit = { messageHandlers: { korvane: { postMessage } } };
  return { calls, count: (cmd: Command) => calls.filter((c) => c.cmd === cmd).length, table };
}
