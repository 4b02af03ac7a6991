import { useLayoutEffect, useRef, useState } from "react";
import { syncItemsMeraki } from "../lib/commands";
import { errorText } from "../bridge";
import { ActionButton } from "../components/ActionButton";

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

  const sync = async () => {
    setSyncing(true);
    setError(null);
    try {
      await syncItemsMeraki();
      onSyncComplete();
      return "Items synced";
    } catch (err) {
      const text = errorText(err);
      setError(text);
      return "Sync failed: " + text;
    } finally {
      setSyncing(false);
    }
  };

  return (
    <div className="sync-banner" ref={root}>
      <span className="sync-banner-icon">⚠️</span>
      <span className="sync-banner-text">{error === null ? "No items loaded" : "Sync failed: " + error}</span>
      <ActionButton className="sync-banner-btn" refuse={syncing} onPress={sync}>
        {syncing ? "Syncing..." : "Sync Items"}
      </ActionButton>
    </div>
  );
}
