// The last pre-game recommendation, kept in the web view's local storage.
import type { MlRecommendation } from "./records";
import type { StoredRecommendation } from "./types";

export const STORAGE_KEY = "korvane:lastRecommendation";
export const MAX_AGE_MS = 86_400_000;

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === "object" && !Array.isArray(v);
const isNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

// The record as it is written, with a recommendation whose every entry is an item record.
function isRecord(v: unknown): v is StoredRecommendation {
  if (!isObject(v)) return false;
  const { timestamp, championId, role, enemies, recommendation } = v;
  return (
    isNumber(timestamp) &&
    isNumber(championId) &&
    typeof role === "string" &&
    Array.isArray(enemies) &&
    enemies.every((e) => typeof e === "string") &&
    isObject(recommendation) &&
    Array.isArray(recommendation.recommendations) &&
    recommendation.recommendations.every((r) => isObject(r) && isNumber(r.itemId))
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
