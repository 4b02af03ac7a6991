// Values the Live Game tab derives from the live state.
import type {
  EnemyState,
  ItemRecommendation,
  KDA,
  MlRecommendation,
  TeamComposition,
  ThreatAnalysisInput,
} from "./records";

export const SUPPORTED_LIVE_MODES = ["CLASSIC", "ARAM", "SWIFTPLAY"];

const GAME_MODE_LABELS: Record<string, string> = {
  PRACTICETOOL: "Practice Tool",
  CLASSIC: "Summoner's Rift",
  ARAM: "ARAM",
  SWIFTPLAY: "Swiftplay",
  TUTORIAL: "Tutorial",
};
export const gameModeLabel = (mode: string) => GAME_MODE_LABELS[mode] ?? mode;

export function liveGoldState(myGold: number, enemies: EnemyState[]): string | undefined {
  if (!enemies.length) return undefined;
  const mean = enemies.reduce((s, e) => s + e.estimatedGold, 0) / enemies.length;
  const diff = myGold - mean;
  return diff > 1000 ? "ahead" : diff < -1000 ? "behind" : "even";
}

/**
 * Gold earned, estimated by the core's rule for the enemies' "estimatedGold": kills, assists and
 * creep score at fixed prices plus 100 a minute, the minutes' share truncated.
 */
export const estimatedGold = (kda: KDA, cs: number, gameTime: number) =>
  kda.kills * 300 + kda.assists * 150 + cs * 20 + Math.trunc((gameTime / 60) * 100);

/** Richest first; equal gold keeps the live order (Array.sort is stable). */
export const enemiesByGold = (enemies: EnemyState[]) => [...enemies].sort((a, b) => b.estimatedGold - a.estimatedGold);

export const nextMlItem = (rec: MlRecommendation | null, myItems: number[]): ItemRecommendation | undefined =>
  rec?.recommendations?.find((r) => !myItems.includes(r.itemId));

export function liveReasoningText(byGold: EnemyState[]): string {
  const r = byGold[0];
  if (!r) return "Analyzing enemy team...";
  const { kills, deaths, assists } = r.kda;
  if (kills >= 3 && deaths <= 2)
    return `Their ${r.championName} is ${kills}/${deaths}/${assists} with ${r.cs} CS. Consider defensive options.`;
  return `Analyzing ${byGold.length} enemies. Focus on your win condition.`;
}

export const toThreatAnalysisInput = (e: EnemyState): ThreatAnalysisInput => ({
  championId: e.championId,
  championName: e.championName,
  position: e.position,
  kills: e.kda.kills,
  deaths: e.kda.deaths,
  assists: e.kda.assists,
  estimatedGold: e.estimatedGold,
  items: e.items,
});

export function teamCompParts(c: TeamComposition): string[] {
  const parts: string[] = [];
  if (c.physicalCount > 2) parts.push(`${c.physicalCount} AD`);
  if (c.magicCount > 2) parts.push(`${c.magicCount} AP`);
  if (c.tankCount > 1) parts.push(`${c.tankCount} Tank`);
  if (c.hasHealing) parts.push("Healing");
  if (c.hasShielding) parts.push("Shielding");
  return parts.length ? parts : ["Mixed Comp"];
}

const pick = <T,>(table: Record<string, T>, key: string, fallback: string) => table[key] ?? table[fallback];

export const threatTier = (tier: string) =>
  pick({ fed: ["FED", "tier-fed"], even: ["EVEN", "tier-even"], behind: ["BEHIND", "tier-behind"] }, tier, "even");

export const BUILD_CLUSTER_LABELS: Record<string, string> = {
  lethality: "Lethality",
  bruiser: "Bruiser",
  tank: "Tank",
  ap_burst: "AP Burst",
  ap_sustained: "AP Sustained",
  crit: "Crit",
  on_hit: "On-Hit",
  enchanter: "Enchanter",
};

export const phaseBadge = (phase: string) =>
  pick({ early: ["EARLY", "phase-early"], mid: ["MID", "phase-mid"], late: ["LATE", "phase-late"] }, phase, "mid");

export const goldBadge = (state: string) =>
  pick({ ahead: ["AHEAD", "gold-ahead"], even: ["EVEN", "gold-even"], behind: ["BEHIND", "gold-behind"] }, state, "even");

export const evidenceBadge = (level: string) =>
  pick(
    {
      Specific: ["HIGH CONFIDENCE", "evidence-specific"],
      ArchetypeOnly: ["ARCHETYPE DATA", "evidence-archetype"],
      RoleOnly: ["ROLE DATA", "evidence-role"],
      General: ["GENERAL", "evidence-general"],
    },
    level,
    "General",
  );

export const situationalState = (state: string) =>
  pick(
    { ahead: ["📈", "Ahead", "state-ahead"], behind: ["📉", "Behind", "state-behind"], even: ["⚖️", "Even", "state-even"] },
    state,
    "even",
  );

const ARCHETYPE_LABELS: Record<string, string> = {
  ap_heavy: "AP Heavy",
  ad_assassins: "AD Assassins",
  tank_heavy: "Tank Heavy",
};
export const archetypeLabel = (a: string) => ARCHETYPE_LABELS[a] ?? a;
