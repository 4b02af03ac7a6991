import { useEffect, useState } from "react";
import { hearAnnouncements } from "./lib/announce";

let said = 0;

// The polite status region, unseen: each text is a new line, read once; the last few stay.
export function Announcer() {
  const [lines, setLines] = useState<{ n: number; text: string }[]>([]);
  useEffect(
    () =>
      hearAnnouncements((text) => {
        const n = ++said;
        setLines((l) => [...l.slice(-2), { n, text }]);
      }),
    [],
  );
  return (
    <div role="status" aria-atomic="false" className="visually-hidden">
      {lines.map((l) => (
        <p key={l.n}>{l.text}</p>
      ))}
    </div>
  );
}
