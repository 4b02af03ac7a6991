// One typed function per command; components call these, never the bridge.
import { invoke } from "../bridge";
import type {
  AdaptiveRecommendation,
  ChampSelectState,
  ConnectionStatus,
  DataStatus,
  Item,
  ItemSet,
  LastMatch,
  LiveGameState,
  MlRecommendation,
  ThreatAnalysis,
  ThreatAnalysisInput,
  ThreatRecommendation,
} from "./records";

export interface MlRequest {
  championId: number;
  role: string;
  enemies: string[];
  currentItems: number[];
  enemyChampionIds?: number[];
  gameState?: string;
}

export interface RunePageRequest {
  name: string;
  primaryStyle: number;
  secondaryStyle: number;
  selections: number[];
  statShards?: number[];
}

export const checkLiveGame = () => invoke<boolean>("check_live_game");
export const getDataStatus = () => invoke<DataStatus>("get_data_status");
export const getAllItems = () => invoke<Item[]>("get_all_items");
export const getMlRecommendation = (req: MlRequest) =>
  invoke<MlRecommendation>("get_ml_recommendation", { ...req });
export const pollChampSelect = () => invoke<ChampSelectState>("poll_champ_select");
export const pollLiveGame = () => invoke<LiveGameState>("poll_live_game");
export const checkLcuAvailable = () => invoke<boolean>("check_lcu_available");
export const connectToLcu = () => invoke<ConnectionStatus>("connect_to_lcu");
export const syncItemsMeraki = () => invoke<null>("sync_items_meraki");
export const pushItemSet = (itemSet: ItemSet) => invoke<null>("push_item_set", { itemSet });
export const pushRunePage = (page: RunePageRequest) => invoke<unknown>("push_rune_page", { ...page });
export const getLastMatch = () => invoke<LastMatch | null>("get_last_match");
export const checkAdaptiveModelAvailable = () => invoke<boolean>("check_adaptive_model_available");
export const getAdaptiveRecommendation = (liveState: LiveGameState) =>
  invoke<AdaptiveRecommendation>("get_adaptive_recommendation", { liveState });
export const checkThreatRecommenderAvailable = () => invoke<boolean>("check_threat_recommender_available");
export const getThreatRecommendation = (role: string, enemyChampionId: number, goldDiff: number) =>
  invoke<ThreatRecommendation>("get_threat_recommendation", { role, enemyChampionId, goldDiff });
export const getThreatAnalysis = (enemies: ThreatAnalysisInput[]) =>
  invoke<ThreatAnalysis>("get_threat_analysis", { enemies });
