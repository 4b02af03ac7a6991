// Records exchanged with the core (keys as the core writes them).

export type Role = "TOP" | "JUNGLE" | "MIDDLE" | "BOTTOM" | "UTILITY";

export interface ChampionInfo {
  id: string;
  key: number;
  name: string;
}

export interface StatVector {
  attack_damage: number;
  ability_power: number;
  attack_speed: number;
  critical_chance: number;
  lethality: number;
  health: number;
  armor: number;
  magic_resist: number;
  ability_haste: number;
  move_speed: number;
  life_steal: number;
  omnivamp: number;
  [stat: string]: number;
}

export interface Item {
  id: number;
  name: string;
  icon: string;
  gold: { base: number; total: number; sell: number; purchasable: boolean };
  stats: StatVector;
  [key: string]: unknown;
}

export type ItemLookup = Map<number, Item>;

export interface DataStatus {
  item_count: number;
  ddragon_version: string | null;
}

export interface ConnectionStatus {
  connected: boolean;
  summoner_name: string | null;
  error: string | null;
}

export interface MatchupAdjustment {
  enemyName: string;
  enemyChampionId: number;
  winRateVsEnemy: number;
  gamesVsEnemy: number;
  delta: number;
}

export interface ItemRecommendation {
  itemId: number;
  winRate: number;
  games: number;
  adjustedWinRate: number;
  confidenceScore: number;
  slot: number | null;
  matchupAdjustments?: MatchupAdjustment[];
}

export interface BootsRecommendation {
  componentSlot: number;
  upgradeId: number | null;
  confidence: number;
}

export interface AntiHealRecommendation {
  componentSlot: number;
  componentId: number;
  confidence: number;
}

export interface SummonerSpellRecommendation {
  spells: number[];
  winRate: number;
  games: number;
  confidence: number;
  baseline: number;
}

export interface RuneRecommendation {
  primaryStyle: number;
  secondaryStyle: number;
  selections: number[];
  statShards: number[];
  winRate: number;
  games: number;
  confidence: number;
  isFallback: boolean;
}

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

export interface MlRecommendation {
  championId: number;
  role: string;
  enemies: string[];
  recommendations: ItemRecommendation[];
  currentItems: number[];
  boots: BootsRecommendation | null;
  antiHeal: AntiHealRecommendation | null;
  situational: SituationalAdvice | null;
  counterBuild: CounterBuild | null;
  summonerSpells: SummonerSpellRecommendation | null;
  runes: RuneRecommendation | null;
}

export interface ChampSelectMember {
  championId: number;
  summonerId: number;
  isLocked: boolean;
  role: string | null;
}

export type ChampSelectPhase = "none" | "planning" | "banning" | "picking" | "finalizing" | "complete";

export interface ChampSelectState {
  status: string | { error: string };
  inChampSelect: boolean;
  myChampion: ChampSelectMember | null;
  myRole: string | null;
  allies: ChampSelectMember[];
  enemies: ChampSelectMember[];
  phase: ChampSelectPhase;
}

export interface Kda {
  kills: number;
  deaths: number;
  assists: number;
}

export interface EnemyState {
  championName: string;
  championId: number;
  items: number[];
  kda: Kda;
  cs: number;
  level: number;
  estimatedGold: number;
  position: string;
}

export type LivePollingState = "idle" | "waiting" | "connected" | "disconnected";

export interface LiveGameState {
  pollingState: LivePollingState;
  gameMode: string;
  gameTime: number;
  myChampionName: string;
  myChampionId: number;
  myPosition: string;
  myItems: number[];
  myGold: number;
  myLevel: number;
  myKda: Kda;
  myCs: number;
  enemies: EnemyState[];
  objectives: Record<string, unknown>;
  ddragonVersion: string;
}

export interface AdaptiveThreat {
  championId: number;
  championName: string;
  archetype: string;
  threatContribution: number;
  isPrimary: boolean;
}

export interface AdaptiveItemRecommendation {
  itemId: number;
  winProbability: number;
  deltaVsBaseline: number;
  confidence: number;
  reasoning: string;
  counteredThreats: AdaptiveThreat[];
  recommendationReason: string;
}

export interface AdaptiveRecommendation {
  items: AdaptiveItemRecommendation[];
  modelVersion: string;
  gameContext: { gamePhase: string; goldState: string };
}

export interface ThreatCategoryStat {
  category: string;
  displayName: string;
  winrate: number;
  sampleSize: number;
  winrateStderr: number;
  deltaVsBaseline: number;
}

export interface ThreatRecommendation {
  threatArchetype: string;
  threatDisplayName: string;
  goldBucket: string;
  goldDisplay: string;
  categories: ThreatCategoryStat[];
  evidenceLevel: string;
  explanation: string;
}

export interface ThreatAnalysisInput {
  championId: number;
  championName: string;
  position: string;
  kills: number;
  deaths: number;
  assists: number;
  estimatedGold: number;
  items: number[];
}

export interface DamageProfile {
  physicalRatio: number;
  magicRatio: number;
  trueRatio: number;
  isBurst: boolean;
  isHealer: boolean;
  isShielder: boolean;
}

export interface EnemyThreat {
  championId: number;
  championName: string;
  threatScore: number;
  threatTier: string;
  buildCluster: string | null;
  damageProfile: DamageProfile;
  tags: string[];
  scalingFactor: number;
}

export interface TeamComposition {
  physicalCount: number;
  magicCount: number;
  tankCount: number;
  hasHealing: boolean;
  hasShielding: boolean;
  dominantDamage: string;
}

export interface ThreatAnalysis {
  primary: EnemyThreat | null;
  secondary?: EnemyThreat[];
  lowThreat?: EnemyThreat[];
  teamComposition: TeamComposition;
}

export interface LastMatch {
  gameId: number;
  gameCreation: number;
  gameDuration: number;
  win: boolean;
  championId: number;
  kills: number;
  deaths: number;
  assists: number;
  totalDamageDealt: number;
  goldEarned: number;
  items: number[];
  enemyTeam: { championId: number; championName: string }[];
}

export interface ItemSet {
  title: string;
  associatedChampions: number[];
  associatedMaps: number[];
  blocks: { type: string; items: { id: string; count: number }[] }[];
}

export interface StoredRecommendation {
  timestamp: number;
  championId: number;
  role: string;
  enemies: string[];
  recommendation: MlRecommendation;
}
