import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { checkLiveGame, getAllItems, getDataStatus } from "./lib/commands";
import { useChampSelectPolling, useLiveGamePolling } from "./lib/polling";
import { phaseIndex } from "./lib/pregameLogic";
import { getStoredRecommendation } from "./lib/recommendationStorage";
import { DEFAULT_VERSION, fetchChampions, fetchVersions } from "./lib/staticData";
import type { Item, LivePollingState } from "./lib/records";
import type { ChampionInfo } from "./lib/types";
import { useAsync } from "./lib/useAsync";
import { useMode } from "./mode";
import { ErrorBoundary } from "./ErrorBoundary";
import { Announcer } from "./Announcer";
import { announce, useAnnounce } from "./lib/announce";
import { buildPathEntries, itemName } from "./lib/itemRules";
import { LcuStatus, type SourceMode } from "./header/LcuStatus";
import { ModeToggle, PhaseIndicator } from "./header/ModeToggle";
import { SyncBanner } from "./header/SyncBanner";
import { LoadingSpinner } from "./components/shared";
import { cx } from "./lib/classNames";
import { PreGameScreen } from "./pregame/PreGameScreen";
import { usePreGame } from "./pregame/usePreGame";
import { LiveGameScreen } from "./live/LiveGameScreen";
import { PostGameScreen } from "./postgame/PostGameScreen";

type Tab = "pregame" | "live" | "postgame";
const TABS: Tab[] = ["pregame", "live", "postgame"];
const TAB_NAMES: Record<Tab, string> = { pregame: "Pre-Game", live: "Live Game", postgame: "Post-Game" };
// What can take the focus by Tab; a panel holding none of it takes the focus itself.
const FOCUSABLE = 'a[href], button:enabled, input:enabled, select:enabled, textarea:enabled, [tabindex]:not([tabindex="-1"])';

export function App() {
  const { mode, setMode } = useMode();
  const [champions, setChampions] = useState<ChampionInfo[]>([]);
  const { value: itemCount, run: runDataStatus } = useAsync<number | null>(null);
  const [sourceMode, setSourceMode] = useState<SourceMode>("manual");
  const [ddragonVersion, setDdragonVersion] = useState(DEFAULT_VERSION);
  const [activeTab, setActiveTab] = useState<Tab>("pregame");
  const { value: itemLookup, run: runItems } = useAsync<Map<number, Item>>(new Map());
  const wasConnected = useRef(false);

  const { state: champSelectState, completeAnswers } = useChampSelectPolling(sourceMode === "lcu");

  // A tab the game shows (but the one at start-up) is said, and the focus, when it was in the panel that goes,
  // goes to that tab. `nextTab` is the tab on show or the one about to be.
  const panel = useRef<HTMLDivElement>(null);
  const nextTab = useRef<Tab>(activeTab);
  const shownByGame = useRef<{ tab: Tab; say: boolean; focusWasIn: boolean } | null>(null);
  const showByGame = useCallback((t: Tab, say = true) => {
    if (t === nextTab.current) return;
    nextTab.current = t;
    shownByGame.current = { tab: t, say, focusWasIn: !!panel.current?.contains(document.activeElement) };
    setActiveTab(t);
  }, []);
  useLayoutEffect(() => {
    nextTab.current = activeTab;
    const shown = shownByGame.current;
    shownByGame.current = null;
    if (shown?.tab !== activeTab) return;
    if (shown.say) announce(TAB_NAMES[activeTab] + " tab shown");
    const focus = document.activeElement;
    const lost = !focus || focus === document.body || panel.current?.contains(focus);
    if (shown.focusWasIn && lost) document.getElementById("tab-" + activeTab)?.focus();
  }, [activeTab]);

  // The game's start shows the Live tab; its end the Post-Game tab when a build was stored, else Pre-Game.
  const onPollingState = useCallback((pollingState: LivePollingState) => {
    const connected = pollingState === "connected";
    if (connected) showByGame("live");
    else if (wasConnected.current) showByGame(getStoredRecommendation() ? "postgame" : "pregame");
    wasConnected.current = connected;
  }, [showByGame]);
  const { state: liveState, connectedAnswers, isPolling, startPolling } = useLiveGamePolling(onPollingState);
  const pregame = usePreGame({ sourceMode, champSelectState, completeAnswers, champions, itemCount });
  const { applyDefaults } = pregame;

  const championLookup = useMemo(() => new Map(champions.map((c) => [c.key, c])), [champions]);

  const refreshDataStatus = useCallback(() => {
    runDataStatus(
      async () => (await getDataStatus()).item_count,
      (err) => {
        console.error("Failed to get data status:", err);
        return { value: 0 };
      },
    );
  }, [runDataStatus]);

  // Loaded at start-up and after each sync.
  const loadItems = useCallback(() => {
    runItems(
      async () => new Map((await getAllItems()).map((i) => [i.id, i])),
      (err) => console.error("Failed to load items:", err),
    );
  }, [runItems]);

  const onSyncComplete = useCallback(() => {
    refreshDataStatus();
    loadItems();
  }, [refreshDataStatus, loadItems]);

  useEffect(() => {
    checkLiveGame().then(
      (live) => {
        console.log("[Startup] check_live_game result:", live);
        if (live) {
          showByGame("live", false);
          startPolling();
        }
      },
      (err) => console.error("[Startup] check_live_game failed:", err),
    );
    fetchChampions().then(
      (list) => {
        setChampions(list);
        applyDefaults(list);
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
    loadItems();
  }, [refreshDataStatus, loadItems, startPolling, applyDefaults, showByGame]);

  const phase = champSelectState?.phase;
  useEffect(() => {
    if (phase === "complete") startPolling();
  }, [phase, startPolling]);

  const pollingState = liveState?.pollingState;
  const liveConnected = pollingState === "connected";

  // The player's choice of tab, by click or by key.
  const choose = (t: Tab) => {
    setActiveTab(t);
    if (t === "live") startPolling();
  };
  const tab = (t: Tab) => ({
    role: "tab",
    id: "tab-" + t,
    "aria-selected": activeTab === t,
    "aria-controls": activeTab === t ? "tab-panel" : undefined,
    tabIndex: activeTab === t ? 0 : -1,
    className: cx("tab-btn", activeTab === t && "active"),
    onClick: () => choose(t),
  });
  // Left and Right step to the previous and next tab, round the ends; Home and End go to the first and last.
  const onTabKey = (e: KeyboardEvent<HTMLElement>) => {
    const i = TABS.findIndex((t) => "tab-" + t === (e.target as HTMLElement).id);
    const to = { ArrowLeft: i - 1, ArrowRight: i + 1, Home: 0, End: TABS.length - 1 }[e.key];
    if (i < 0 || to === undefined) return;
    e.preventDefault();
    const t = TABS[(to + TABS.length) % TABS.length];
    choose(t);
    document.getElementById("tab-" + t)?.focus();
  };

  // The tabs pattern: the panel is in the Tab order itself only while it holds no control.
  const [panelInTabOrder, setPanelInTabOrder] = useState(false);
  useEffect(() => {
    const p = panel.current!;
    const check = () => setPanelInTabOrder(!p.querySelector(FOCUSABLE));
    check();
    const watch = new MutationObserver(check);
    watch.observe(p, { childList: true, subtree: true, attributeFilter: ["disabled", "tabindex", "href"] });
    return () => watch.disconnect();
  }, []);

  const rec = pregame.recommendation;
  const build = rec ? buildPathEntries(rec).map((e) => itemName(itemLookup, e.itemId)) : [];
  useAnnounce(build.length > 0 && "New build: " + build.join(", "), pregame.presses);
  useAnnounce(pregame.error, pregame.presses);

  // A held Enter or Space presses a button once: the key's repeats are dropped (a button acts on Enter's).
  const dropKeyRepeats = (e: KeyboardEvent<HTMLElement>) => {
    if (e.repeat && (e.key === "Enter" || e.key === " ") && e.target instanceof HTMLButtonElement) e.preventDefault();
  };

  return (
    <main className="container" onKeyDown={dropKeyRepeats}>
      <Announcer />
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
          <nav className="tab-nav" role="tablist" onKeyDown={onTabKey}>
            <button {...tab("pregame")}>{TAB_NAMES.pregame}</button>
            <button {...tab("live")}>
              {TAB_NAMES.live}
              {liveConnected && <span className="live-indicator" />}
            </button>
            <button {...tab("postgame")}>{TAB_NAMES.postgame}</button>
          </nav>
        </div>
        <div className="header-right">
          <ModeToggle mode={mode} onChange={setMode} />
          <LcuStatus currentMode={sourceMode} onModeChange={setSourceMode} />
        </div>
      </header>
      {!itemCount && <SyncBanner onSyncComplete={onSyncComplete} />}
      <div
        ref={panel}
        role="tabpanel"
        id="tab-panel"
        aria-labelledby={"tab-" + activeTab}
        tabIndex={panelInTabOrder ? 0 : undefined}
        className="tab-panel"
      >
        <ErrorBoundary key={activeTab}>
          {activeTab === "pregame" && (
            <PreGameScreen
              mode={sourceMode}
              champions={champions}
              champSelectState={champSelectState}
              pregame={pregame}
              ddragonVersion={ddragonVersion}
              itemCount={itemCount}
              itemLookup={itemLookup}
            />
          )}
          {activeTab === "live" &&
            (liveState && liveConnected ? (
              <LiveGameScreen state={liveState} answers={connectedAnswers} champions={champions} preGameBuild={pregame.recommendation} itemLookup={itemLookup} />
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
      </div>
    </main>
  );
}
