import { useEffect, useState } from "react";
import { hearAnnouncements } from "./lib/announce";

/** How long a line stays in the region: long enough to be read, gone before anyone reads the page from the top. */
export const LINE_MS = 5000;

let said = 0;

// The polite status region, unseen: each text is a new line, read once, and taken out a few seconds later.
// The one mounted last hears what is said while it stays.
export function Announcer() {
  const [lines, setLines] = useState<{ n: number; text: string }[]>([]);
  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const stop = hearAnnouncements((text) => {
      const n = ++said;
      setLines((l) => [...l, { n, text }]);
      const timer = setTimeout(() => {
        timers.delete(timer);
        setLines((l) => l.filter((line) => line.n !== n));
      }, LINE_MS);
      timers.add(timer);
    });
    return () => {
      stop();
      for (const timer of timers) clearTimeout(timer);
    };
  }, []);
  return (
    <div role="status" aria-atomic="false" className="visually-hidden">
      {lines.map((l) => (
        <p key={l.n}>{l.text}</p>
      ))}
    </div>
  );
}
