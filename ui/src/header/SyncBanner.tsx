import { useState } from "react";
import { syncItemsMeraki } from "../lib/commands";
import { errorText } from "../bridge";
import { useAnnounce } from "../lib/announce";

export function SyncBanner({ onSyncComplete }: { onSyncComplete: () => void }) {
  const [syncing, setSyncing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useAnnounce(error && "Sync failed: " + error);

  const sync = async () => {
    setSyncing(true);
    setError(null);
    try {
      await syncItemsMeraki();
      onSyncComplete();
    } catch (err) {
      setError(errorText(err));
    } finally {
      setSyncing(false);
    }
  };

  return (
    <div className="sync-banner">
      <span className="sync-banner-icon">⚠️</span>
      <span className="sync-banner-text">{error === null ? "No items loaded" : "Sync failed: " + error}</span>
      <button className="sync-banner-btn" disabled={syncing} onClick={sync}>
        {syncing ? "Syncing..." : "Sync Items"}
      </button>
    </div>
  );
}
