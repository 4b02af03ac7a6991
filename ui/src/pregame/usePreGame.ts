// The pre-game picks, the role and the recommendation request.
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../bridge";
import { getMlRecommendation } from "../lib/commands";
import { DEFAULT_ENEMIES, DEFAULT_MY_CHAMPION, autoRecommendationRequest } from "../lib/pregameLogic";
import { storeRecommendation } from "../lib/recommendationStorage";
import type { ChampSelectState, MlRecommendation } from "../lib/records";
import type { ChampionInfo } from "../lib/types";
import { type OnFailure, useAsync } from "../lib/useAsync";
import type { SourceMode } from "../header/LcuStatus";

const NO_ENEMIES: (ChampionInfo | null)[] = [null, null, null, null, null];

export function usePreGame({
  sourceMode,
  champSelectState,
  completeAnswers,
  champions,
  itemCount,
}: {
  sourceMode: SourceMode;
  champSelectState: ChampSelectState | null;
  /** Counts the answers of a complete champion select: each asks again. */
  completeAnswers: number;
  champions: ChampionInfo[];
  itemCount: number | null;
}) {
  const [myChampion, setMyChampion] = useState<ChampionInfo | null>(null);
  const [enemies, setEnemies] = useState(NO_ENEMIES);
  const [role, setRole] = useState("TOP");
  // The manual request, apart from the League client's: only it holds the Generate button.
  const [generating, setGenerating] = useState(false);
  // Counts the Generate presses: the outcome of each is said, even one equal to the last.
  const [presses, setPresses] = useState(0);
  // League-client mode asks again at every poll, mostly for the result on show: an equal one keeps it,
  // and only the spinner reads the request's busy flag.
  const request = useAsync<MlRecommendation | null>(null);
  const { run, reset } = request;

  // Asks for a recommendation; the answer shown is kept as the last one when it has items.
  const recommend = useCallback(
    async (championId: number, role: string, enemies: string[], onFailure?: OnFailure<MlRecommendation | null>) => {
      const rec = await run(() => getMlRecommendation({ championId, role, enemies, currentItems: [] }), onFailure);
      if (rec?.recommendations?.length) storeRecommendation(championId, role, enemies, rec);
    },
    [run],
  );

  /** The default picks the champion list allows; the role becomes BOTTOM either way. */
  const applyDefaults = useCallback((list: ChampionInfo[]) => {
    const mf = list.find((c) => c.id === DEFAULT_MY_CHAMPION);
    if (mf) setMyChampion(mf);
    setRole("BOTTOM");
    setEnemies(DEFAULT_ENEMIES.map((d) => list.find((c) => c.id === d || c.name === d) ?? null));
  }, []);

  const setEnemy = useCallback((index: number, champion: ChampionInfo | null) => {
    setEnemies((prev) => prev.map((e, i) => (i === index ? champion : e)));
  }, []);

  const canGenerate = !!myChampion && enemies.some(Boolean) && typeof itemCount === "number" && itemCount > 0;

  const generate = async () => {
    if (!myChampion) return;
    setGenerating(true);
    setPresses((n) => n + 1);
    reset(null);
    const sent = enemies.filter((e): e is ChampionInfo => !!e).map((e) => e.id);
    await recommend(myChampion.key, role, sent, (err) => ({ error: errorText(err), value: null }));
    setGenerating(false);
  };

  // League-client mode asks by itself once every pick is locked.
  useEffect(() => {
    if (sourceMode !== "lcu") return;
    const req = autoRecommendationRequest(champSelectState, champions, role);
    if (req) recommend(req.championId, req.role, req.enemies);
  }, [sourceMode, champSelectState, completeAnswers, champions, role, recommend]);

  useEffect(() => {
    if (sourceMode === "lcu") reset(null);
  }, [sourceMode, reset]);

  return {
    myChampion,
    setMyChampion,
    enemies,
    setEnemy,
    role,
    setRole,
    recommendation: request.value,
    requesting: request.busy,
    generating,
    presses,
    error: request.error,
    canGenerate,
    generate,
    applyDefaults,
  };
}

export type PreGame = ReturnType<typeof usePreGame>;
