import { useEffect, useEffectEvent, useState } from "react";
import {
  checkAdaptiveModelAvailable,
  checkThreatRecommenderAvailable,
  getAdaptiveRecommendation,
  getMlRecommendation,
  getThreatRecommendation,
} from "../lib/commands";
import { SUPPORTED_LIVE_MODES, enemiesByGold, estimatedGold, gameModeLabel, liveGoldState, nextMlItem } from "../lib/liveLogic";
import { ROLE_LABELS, championByKey } from "../lib/pregameLogic";
import { DEFAULT_VERSION, itemIconUrl } from "../lib/staticData";
import type { AdaptiveRecommendation, LiveGameState, MlRecommendation, ThreatRecommendation } from "../lib/records";
import type { ChampionInfo, ItemLookup } from "../lib/types";
import { useAsync } from "../lib/useAsync";
import { anyOf } from "../lib/flag";
import { useAnnounce } from "../lib/announce";
import { useMode } from "../mode";
import { GlassPanel, PendingSpinner, ScoreBanner } from "../components/shared";
import { AdaptiveRecommendationCard, BuildReferenceBar, NextItemCard } from "./BuildReference";
import { CounterBuildCard, SituationalAdviceCard, ThreatRecommendationCard } from "./AdviceCards";
import { LiveWhyPanel } from "./LiveWhyPanel";
import { ThreatAnalysisSection } from "./ThreatAnalysisSection";

export function LiveGameScreen({
  state,
  answers,
  champions,
  preGameBuild,
  itemLookup,
}: {
  state: LiveGameState;
  /** Counts the poll answers: each asks again, even one equal to the last (the same state). */
  answers: number;
  champions: ChampionInfo[];
  preGameBuild: MlRecommendation | null;
  itemLookup: ItemLookup;
}) {
  const { isWhyMode } = useMode();
  // Each poll answer asks again, mostly for the answer on show: an equal one keeps it.
  const { value: mlResult, busy: mlBusy, error: mlError, run: runMl } = useAsync<MlRecommendation | null>(null);
  const { value: adaptiveAvailable, run: runAdaptiveCheck } = useAsync<boolean | null>(null);
  const { value: adaptive, busy: adaptiveBusy, run: runAdaptive } = useAsync<AdaptiveRecommendation | null>(null);
  // Until the adaptive model has answered once, the model's card may be replaced at once: it keeps quiet.
  const [adaptiveAnswered, setAdaptiveAnswered] = useState(false);
  const { value: threatAvailable, run: runThreatCheck } = useAsync<boolean | null>(null);
  const { value: threatRec, run: runThreat } = useAsync<ThreatRecommendation | null>(null);
  // Read by the spinner alone: the requests in flight render nothing else.
  const [updating] = useState(() => anyOf(mlBusy, adaptiveBusy));

  const { myChampionId, myPosition, myItems, enemies, myGold } = state;
  const hasEnemies = enemies.length > 0;
  const version = state.ddragonVersion || DEFAULT_VERSION;
  const byGold = enemiesByGold(enemies);
  const richest = byGold[0];
  const myChampion = championByKey(champions, myChampionId);
  const nextItem = nextMlItem(mlResult, myItems);
  useAnnounce(mlError);

  useEffect(() => {
    if (!myChampionId || !hasEnemies) return;
    runMl(() =>
      getMlRecommendation({
        championId: myChampionId,
        role: myPosition || "MIDDLE",
        enemies: enemies.map((e) => e.championName),
        currentItems: myItems,
        enemyChampionIds: enemies.map((e) => e.championId),
        gameState: liveGoldState(myGold, enemies),
      }),
    );
  }, [myChampionId, myPosition, myItems, enemies, myGold, hasEnemies, answers, runMl]);

  useEffect(() => {
    runAdaptiveCheck(checkAdaptiveModelAvailable, () => ({ value: false }));
    runThreatCheck(checkThreatRecommenderAvailable, () => ({ value: false }));
  }, [runAdaptiveCheck, runThreatCheck]);

  useEffect(() => {
    if (adaptiveAvailable !== true || !myChampionId || !hasEnemies) return;
    runAdaptive(
      () => getAdaptiveRecommendation({ liveState: state }),
      (err) => {
        console.error("Adaptive ML error:", err);
        return { value: null };
      },
    ).then(() => setAdaptiveAnswered(true));
  }, [adaptiveAvailable, state, answers, myChampionId, hasEnemies, runAdaptive]);

  // Asked again at each poll answer; reads the rest as it is then.
  const askThreat = useEffectEvent(() => {
    if (threatAvailable !== true || !myPosition || !richest) return;
    // Earned against earned: "myGold" is what is left unspent.
    const goldDiff = estimatedGold(state.myKda, state.myCs, state.gameTime) - richest.estimatedGold;
    runThreat(
      () => getThreatRecommendation({ role: myPosition, enemyChampionId: richest.championId, goldDiff }),
      (err) => {
        console.error("Threat recommendation error:", err);
        return { value: null };
      },
    );
  });
  useEffect(() => askThreat(), [threatAvailable, myPosition, myGold, enemies, hasEnemies, answers]);

  const adaptiveFirst = adaptive?.items?.[0];
  const showBanner = !!adaptiveFirst || !!nextItem;
  const score = adaptiveFirst ? adaptiveFirst.deltaVsBaseline * 100 : nextItem ? (nextItem.adjustedWinRate - 0.5) * 100 : 0;
  const confidence = adaptiveFirst?.confidence ?? (nextItem?.confidenceScore || 0.5);
  const supported = SUPPORTED_LIVE_MODES.includes(state.gameMode);

  return (
    <div className="livegame-layout">
      <BuildReferenceBar state={state} preGameBuild={preGameBuild} myChampion={myChampion} version={version} />
      {!supported ? (
        <div className="mode-notice">
          <div className="mode-notice-title">{gameModeLabel(state.gameMode)}</div>
          <div className="mode-notice-text">
            Live recommendations require enemy players.
            <br />
            Supported modes: Ranked, Draft, and Co-op vs AI.
          </div>
        </div>
      ) : !hasEnemies ? (
        <div className="mode-notice">
          <div className="mode-notice-title">Waiting for enemy data...</div>
          <div className="mode-notice-text">Enemy team information will appear shortly.</div>
        </div>
      ) : (
        <div className="livegame-content">
          {isWhyMode && mlResult ? (
            <GlassPanel padding="md" className="livegame-panel livegame-why-panel">
              <LiveWhyPanel
                recommendation={mlResult}
                originalPlan={preGameBuild}
                liveState={state}
                ddragonVersion={version}
                itemLookup={itemLookup}
              />
            </GlassPanel>
          ) : (
            <>
              <div className="livegame-panel next-item-panel">
                {showBanner && <ScoreBanner score={score} confidence={confidence} subtitle="Current advantage" />}
                <div className="live-badge-container">
                  <span className="live-badge">LIVE</span>
                  {myPosition && <span className="my-position">{ROLE_LABELS[myPosition] ?? myPosition}</span>}
                </div>
                <PendingSpinner busy={updating} message="Updating recommendation..." />
                {mlError && <div className="error-message">{mlError}</div>}
                {adaptive && adaptive.items?.length > 0 && (
                  <AdaptiveRecommendationCard
                    response={adaptive}
                    currentItems={myItems}
                    myGold={myGold}
                    ddragonVersion={version}
                    showDetailedReasoning={isWhyMode}
                    champions={champions}
                    itemLookup={itemLookup}
                  />
                )}
                {!adaptive && nextItem && (
                  <NextItemCard
                    item={nextItem}
                    myGold={myGold}
                    byGold={byGold}
                    version={version}
                    itemLookup={itemLookup}
                    quiet={adaptiveAvailable === null || (adaptiveAvailable && !adaptiveAnswered)}
                  />
                )}
                {threatRec && <ThreatRecommendationCard recommendation={threatRec} primaryThreatName={richest?.championName ?? ""} />}
                {mlResult?.situational && <SituationalAdviceCard advice={mlResult.situational} ddragonVersion={version} />}
                {mlResult?.counterBuild && <CounterBuildCard advice={mlResult.counterBuild} />}
                <div className="current-build">
                  <h4>YOUR BUILD</h4>
                  <div className="build-slots">
                    {[1, 2, 3, 4, 5, 6].map((n) => {
                      const id = myItems[n - 1];
                      return id ? (
                        <div key={n} className="build-slot filled">
                          <img src={itemIconUrl(id, version)} alt={`Slot ${n}`} />
                        </div>
                      ) : (
                        <div key={n} className="build-slot empty">
                          <span className="slot-number">{n}</span>
                        </div>
                      );
                    })}
                  </div>
                </div>
              </div>
              <GlassPanel padding="md" className="livegame-panel threat-panel">
                <ThreatAnalysisSection enemies={enemies} answers={answers} ddragonVersion={version} showDetailedStats={isWhyMode} />
              </GlassPanel>
            </>
          )}
        </div>
      )}
    </div>
  );
}
