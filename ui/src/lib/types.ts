// The interface's own types; the records exchanged with the core are in records.ts.
import type { Item, MlRecommendation } from "./records";

export type Role = "TOP" | "JUNGLE" | "MIDDLE" | "BOTTOM" | "UTILITY";

// A champion of the publisher's static data, read by the page itself.
export interface ChampionInfo {
  id: string;
  key: number;
  name: string;
}

export type ItemLookup = Map<number, Item>;

// What the situational and counter-build cards show (the core writes neither).
export interface SituationalAdvice {
  gameState: string;
  prioritize: number[];
  avoid: number[];
  reasoning: string;
}

export interface CounterBuild {
  archetype: string;
  reasoning: string;
  gamesAnalyzed: number;
}

// The last recommendation, kept in the page's storage for the post-game screen.
export interface StoredRecommendation {
  timestamp: number;
  championId: number;
  role: string;
  enemies: string[];
  recommendation: MlRecommendation;
}
