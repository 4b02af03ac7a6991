// Whole records as the core writes them, for scripted answers and props; a test names only what it reads.
import type { ChampSelectState, LiveGameState } from "./lib/records";

export const liveGameState = (over: Partial<LiveGameState> = {}): LiveGameState => ({
  pollingState: "disconnected",
  gameMode: "",
  gameTime: 0,
  myChampionName: "",
  myChampionId: 0,
  myPosition: "",
  myItems: [],
  myGold: 0,
  myLevel: 1,
  myKda: { kills: 0, deaths: 0, assists: 0 },
  myCs: 0,
  enemies: [],
  objectives: {
    allyDragons: 0,
    enemyDragons: 0,
    allyDragonTypes: [],
    enemyDragonTypes: [],
    allyHasBaron: false,
    enemyHasBaron: false,
    allyHeralds: 0,
    enemyHeralds: 0,
  },
  ddragonVersion: "",
  ...over,
});

export const champSelectState = (over: Partial<ChampSelectState> = {}): ChampSelectState => ({
  status: "connected",
  inChampSelect: true,
  myChampion: null,
  myRole: null,
  allies: [],
  enemies: [],
  phase: "picking",
  ...over,
});
