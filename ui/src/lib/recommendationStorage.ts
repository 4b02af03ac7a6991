// The last pre-game recommendation, kept in the web view's local storage.
import type { MlRecommendation, StoredRecommendation } from "./types";

export const STORAGE_KEY = "korvane:lastRecommendation";
export const MAX_AGE_MS = 86_400_000;

function isRecord(v: unknown): v is StoredRecommendation {
  if (!v || typeof v !== "object" || Array.isArray(v)) return false;
  const r = v as Partial<StoredRecommendation>;
  return (
    typeof r.timestamp === "number" &&
    Number.isFinite(r.timestamp) &&
    !!r.recommendation &&
    typeof r.recommendation === "object" &&
    Array.isArray(r.recommendation.recommendations)
  );
}

export function createRecommendationStorage(storage: () => Storage, now: () => number = Date.now) {
  function storeRecommendation(championId: number, role: string, enemies: string[], recommendation: MlRecommendation) {
    const record: StoredRecommendation = { timestamp: now(), championId, role, enemies, recommendation };
    try {
      storage().setItem(STORAGE_KEY, JSON.stringify(record));
    } catch (err) {
      console.warn("[recommendationStorage] Failed to store recommendation:", err);
    }
  }

  function getStoredRecommendation(): StoredRecommendation | null {
    try {
      const text = storage().getItem(STORAGE_KEY);
      if (text === null) return null;
      const record: unknown = JSON.parse(text);
      if (!isRecord(record)) throw new Error("stored value is not a recommendation record");
      if (now() - record.timestamp > MAX_AGE_MS) {
        storage().removeItem(STORAGE_KEY);
        return null;
      }
      return record;
    } catch (err) {
      console.warn("[recommendationStorage] Failed to retrieve recommendation:", err);
      return null;
    }
  }

  return { storeRecommendation, getStoredRecommendation };
}

export const { storeRecommendation, getStoredRecommendation } = createRecommendationStorage(() => window.localStorage);
