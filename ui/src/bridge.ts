// The one call wrapper over the shell's message handler.

interface KorvaneHandler {
  postMessage(message: string): Promise<unknown> | unknown;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { korvane?: KorvaneHandler } };
  }
}

type Envelope = { ok: true; value: unknown } | { ok: false; error: string };

export const BRIDGE_MISSING = "Command bridge not available";

function readEnvelope(reply: unknown): Envelope {
  const parsed = typeof reply === "string" ? JSON.parse(reply) : reply;
  if (parsed && typeof parsed === "object" && typeof (parsed as { ok?: unknown }).ok === "boolean") {
    return parsed as Envelope;
  }
  throw new Error("malformed reply");
}

export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const handler = window.webkit?.messageHandlers?.korvane;
  if (!handler) throw BRIDGE_MISSING;
  const reply = await handler.postMessage(JSON.stringify({ cmd, args }));
  let envelope: Envelope;
  try {
    envelope = readEnvelope(reply);
  } catch {
    throw `Unreadable reply to ${cmd}`;
  }
  if (envelope.ok) return envelope.value as T;
  throw String(envelope.error);
}

// Rejections carry bare texts; anything else is turned into one.
export function errorText(err: unknown): string {
  if (typeof err === "string") return err;
  if (err instanceof Error) return err.message;
  return String(err);
}
