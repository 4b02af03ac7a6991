// Texts told to assistive technology through the page's one polite status region (`Announcer`).
import { useEffect, useRef } from "react";

let hear: (text: string) => void = () => {};

/** `listener` hears every text said from now on. */
export function hearAnnouncements(listener: (text: string) => void): void {
  hear = listener;
}

/** Says `text` once, politely, also when it was said just before: the outcome of a player's own action. */
export const announce = (text: string): void => hear(text);

/**
 * Says the text a component shows whenever it differs from the last one the component said: the answers of
 * a poll, where an equal answer says nothing again, nor does a text that a repeated request clears and
 * shows again.
 */
export function useAnnounce(text: string | null | false | undefined): void {
  const said = useRef<string>(undefined);
  useEffect(() => {
    if (!text || text === said.current) return;
    said.current = text;
    announce(text);
  }, [text]);
}
