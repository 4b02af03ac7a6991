import { useLayoutEffect, useRef, useState } from "react";
import { syncItemsMeraki } from "../lib/commands";
import { errorText } from "../bridge";
import { announce } from "../lib/announce";

export function SyncBanner({ onSyncComplete }: { onSyncComplete: () => void }) {
  const [syncing, setSyncing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const root = useRef<HTMLDivElement>(null);
  // Gone once the items are in: the focus it held goes to the tab on show.
  useLayoutEffect(() => {
    const banner = root.current;
    return () => {
      if (banner?.contains(document.activeElement)) document.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]')?.focus();
    };
  }, []);

  // While it works the button refuses a press but keeps the focus; each failure is said, also a repeated one.
  const sync = async () => {
    if (syncing) return;
    setSyncing(true);
    setError(null);
    try {
      await syncItemsMeraki();
      onSyncComplete();
    } catch (err) {
      const text = errorText(err);
      setError(text);
      announce("Sync failed: " + text);
    } finally {
      setSyncing(false);
    }
  };

  return (
    <div className="sync-banner" ref={root}>
      <span className="sync-banner-icon">⚠️</span>
      <span className="sync-banner-text">{error === null ? "No items loaded" : "Sync failed: " + error}</span>
      <button className="sync-banner-btn" aria-disabled={syncing} onClick={sync}>
        {syncing ? "Syncing..." : "Sync Items"}
      </button>
    </div>
  );
}
