// Texts told to assistive technology through the page's one polite status region (`Announcer`).
import { useEffect, useRef } from "react";

// The newest listener hears: a modal dialog's own region while it is open, the page's behind it being inert.
const listeners: ((text: string) => void)[] = [];

/** `listener` hears every text said from now on, until the returned function stops it. */
export function hearAnnouncements(listener: (text: string) => void): () => void {
  listeners.push(listener);
  return () => {
    const i = listeners.lastIndexOf(listener);
    if (i >= 0) listeners.splice(i, 1);
  };
}

/** Says `text` once, politely, also when it was said just before: the outcome of a player's own action. */
export const announce = (text: string): void => listeners.at(-1)?.(text);

/**
 * Says the text a component shows whenever it differs from the last one the component said: the answers of
 * a poll, where an equal answer says nothing again, nor does a text that a repeated request clears and
 * shows again. A new `round` (the player asking again) says the next text shown even when it is equal.
 */
export function useAnnounce(text: string | null | false | undefined, round = 0): void {
  const said = useRef<{ text: string; round: number }>(undefined);
  useEffect(() => {
    if (!text || (text === said.current?.text && round === said.current.round)) return;
    said.current = { text, round };
    announce(text);
  }, [text, round]);
}
