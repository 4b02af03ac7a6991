import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { errorText } from "./bridge";
import { checkLiveGame, getAllItems, getDataStatus, getMlRecommendation } from "./lib/commands";
import { useChampSelectPolling, useLiveGamePolling } from "./lib/polling";
import { DEFAULT_ENEMIES, DEFAULT_MY_CHAMPION, autoRecommendationRequest, phaseIndex } from "./lib/pregameLogic";
import { getStoredRecommendation, storeRecommendation } from "./lib/recommendationStorage";
import { DEFAULT_VERSION, fetchChampions, fetchVersions } from "./lib/staticData";
import type { Item, MlRecommendation } from "./lib/records";
import type { ChampionInfo } from "./lib/types";
import { useMode } from "./mode";
import { ErrorBoundary } from "./ErrorBoundary";
import { LcuStatus, type SourceMode } from "./header/LcuStatus";
import { ModeToggle, PhaseIndicator } from "./header/ModeToggle";
import { SyncBanner } from "./header/SyncBanner";
import { LoadingSpinner, cx } from "./components/shared";
import { PreGameScreen } from "./pregame/PreGameScreen";
import { LiveGameScreen } from "./live/LiveGameScreen";
import { PostGameScreen } from "./postgame/PostGameScreen";

type Tab = "pregame" | "live" | "postgame";

export function App() {
  const { mode, setMode } = useMode();
  const [champions, setChampions] = useState<ChampionInfo[]>([]);
  const [itemCount, setItemCount] = useState<number | null>(null);
  const [myChampion, setMyChampion] = useState<ChampionInfo | null>(null);
  const [enemies, setEnemies] = useState<(ChampionInfo | null)[]>([null, null, null, null, null]);
  const [generating, setGenerating] = useState(false);
  const [sourceMode, setSourceMode] = useState<SourceMode>("manual");
  const [manualRole, setManualRole] = useState("TOP");
  const [mlRecommendation, setMlRecommendation] = useState<MlRecommendation | null>(null);
  const [mlLoading, setMlLoading] = useState(false);
  const [mlError, setMlError] = useState<string | null>(null);
  const [ddragonVersion, setDdragonVersion] = useState(DEFAULT_VERSION);
  const [activeTab, setActiveTab] = useState<Tab>("pregame");
  const [itemLookup, setItemLookup] = useState<Map<number, Item>>(new Map());
  const wasConnected = useRef(false);

  const { state: champSelectState } = useChampSelectPolling(sourceMode === "lcu");
  const { state: liveState, isPolling, startPolling } = useLiveGamePolling();

  const championLookup = useMemo(() => new Map(champions.map((c) => [c.key, c])), [champions]);
  const canGenerate = !!myChampion && enemies.some(Boolean) && typeof itemCount === "number" && itemCount > 0;

  const refreshDataStatus = useCallback(() => {
    getDataStatus().then(
      (s) => setItemCount(s.item_count),
      (err) => {
        console.error("Failed to get data status:", err);
        setItemCount(0);
      },
    );
  }, []);

  useEffect(() => {
    checkLiveGame().then(
      (live) => {
        console.log("[Startup] check_live_game result:", live);
        if (live) {
          setActiveTab("live");
          startPolling();
        }
      },
      (err) => console.error("[Startup] check_live_game failed:", err),
    );
    fetchChampions().then(
      (list) => {
        setChampions(list);
        const mf = list.find((c) => c.id === DEFAULT_MY_CHAMPION);
        if (mf) setMyChampion(mf);
        setManualRole("BOTTOM");
        setEnemies(DEFAULT_ENEMIES.map((d) => list.find((c) => c.id === d || c.name === d) ?? null));
        fetchVersions().then(
          (versions) => {
            if (Array.isArray(versions) && versions.length) setDdragonVersion(String(versions[0]));
          },
          () => {},
        );
      },
      (err) => console.error("Failed to fetch champions:", err),
    );
    refreshDataStatus();
    getAllItems().then(
      (items) => setItemLookup(new Map(items.map((i) => [i.id, i]))),
      (err) => console.error("Failed to load items:", err),
    );
  }, [refreshDataStatus, startPolling]);

  const setEnemy = useCallback((index: number, champion: ChampionInfo | null) => {
    setEnemies((prev) => prev.map((e, i) => (i === index ? champion : e)));
  }, []);

  const onGenerate = async () => {
    if (!myChampion) return;
    setGenerating(true);
    setMlError(null);
    setMlRecommendation(null);
    const sent = enemies.filter((e): e is ChampionInfo => !!e).map((e) => e.id);
    try {
      const rec = await getMlRecommendation({ championId: myChampion.key, role: manualRole, enemies: sent, currentItems: [] });
      setMlRecommendation(rec);
      if (rec.recommendations?.length) storeRecommendation(myChampion.key, manualRole, sent, rec);
    } catch (err) {
      setMlError(errorText(err));
      setMlRecommendation(null);
    } finally {
      setGenerating(false);
    }
  };

  // League-client mode asks by itself once every pick is locked.
  useEffect(() => {
    if (sourceMode !== "lcu") return;
    const req = autoRecommendationRequest(champSelectState, champions, manualRole);
    if (!req) return;
    setMlLoading(true);
    setMlError(null);
    getMlRecommendation({ ...req, currentItems: [] })
      .then(
        (rec) => {
          setMlRecommendation(rec);
          if (rec.recommendations?.length) storeRecommendation(req.championId, req.role, req.enemies, rec);
        },
        (err) => setMlError(errorText(err)),
      )
      .finally(() => setMlLoading(false));
  }, [sourceMode, champSelectState, champions, manualRole]);

  useEffect(() => {
    if (sourceMode === "lcu") {
      setMlRecommendation(null);
      setMlError(null);
    }
  }, [sourceMode]);

  const phase = champSelectState?.phase;
  useEffect(() => {
    if (phase === "complete") startPolling();
  }, [phase, startPolling]);

  const pollingState = liveState?.pollingState;
  useEffect(() => {
    const connected = pollingState === "connected";
    if (connected) setActiveTab("live");
    else if (wasConnected.current) setActiveTab(getStoredRecommendation() ? "postgame" : "pregame");
    wasConnected.current = connected;
  }, [pollingState]);

  const liveConnected = pollingState === "connected";

  return (
    <main className="container">
      <div className="alpha-banner">
        <span className="alpha-badge">ALPHA</span>
        <span className="alpha-text">
          This app is in early development. Data is limited to high-elo matches only. Recommendations are for reference
          only and will improve as we collect more data.
        </span>
      </div>
      <header className="app-header">
        <h1>
          Korva<span className="accent">ne</span>
        </h1>
        <div className="header-center">
          {activeTab === "pregame" && champSelectState?.inChampSelect && <PhaseIndicator currentPhase={phaseIndex(phase)} />}
          <nav className="tab-nav">
            <button className={cx("tab-btn", activeTab === "pregame" && "active")} onClick={() => setActiveTab("pregame")}>
              Pre-Game
            </button>
            <button
              className={cx("tab-btn", activeTab === "live" && "active")}
              onClick={() => {
                setActiveTab("live");
                startPolling();
              }}
            >
              Live Game
              {liveConnected && <span className="live-indicator" />}
            </button>
            <button className={cx("tab-btn", activeTab === "postgame" && "active")} onClick={() => setActiveTab("postgame")}>
              Post-Game
            </button>
          </nav>
        </div>
        <div className="header-right">
          <ModeToggle mode={mode} onChange={setMode} />
          <LcuStatus currentMode={sourceMode} onModeChange={setSourceMode} />
        </div>
      </header>
      {!itemCount && <SyncBanner onSyncComplete={refreshDataStatus} />}
      <ErrorBoundary key={activeTab}>
        {activeTab === "pregame" && (
          <PreGameScreen
            mode={sourceMode}
            champions={champions}
            champSelectState={champSelectState}
            myChampion={myChampion}
            setMyChampion={setMyChampion}
            enemies={enemies}
            setEnemy={setEnemy}
            manualRole={manualRole}
            setManualRole={setManualRole}
            mlRecommendation={mlRecommendation}
            mlLoading={mlLoading}
            mlError={mlError}
            generating={generating}
            canGenerate={canGenerate}
            onGenerate={onGenerate}
            ddragonVersion={ddragonVersion}
            itemCount={itemCount}
            itemLookup={itemLookup}
          />
        )}
        {activeTab === "live" &&
          (liveState && liveConnected ? (
            <LiveGameScreen state={liveState} champions={champions} preGameBuild={mlRecommendation} itemLookup={itemLookup} />
          ) : (
            <div className="waiting-message">
              <p>Waiting for game to start...</p>
              <p>Start a match in League of Legends.</p>
              {isPolling && <LoadingSpinner message="Searching for active game..." />}
            </div>
          ))}
        {activeTab === "postgame" && (
          <PostGameScreen ddragonVersion={ddragonVersion} itemLookup={itemLookup} championLookup={championLookup} />
        )}
      </ErrorBoundary>
    </main>
  );
}
