import { useEffect } from "react";
import { errorText } from "../bridge";
import { getLastMatch } from "../lib/commands";
import { formatGameDuration, kdaText, pct } from "../lib/format";
import { adaptationParts, adherenceClass, compareBuilds } from "../lib/postGame";
import { itemName } from "../lib/itemRules";
import { getStoredRecommendation } from "../lib/recommendationStorage";
import { championIconUrl } from "../lib/staticData";
import type { LastMatch, MlRecommendation } from "../lib/records";
import type { ChampionInfo, ItemLookup, StoredRecommendation } from "../lib/types";
import { useAsync } from "../lib/useAsync";
import { useFlag } from "../lib/flag";
import { useAnnounce } from "../lib/announce";
import { BuildPath } from "../components/BuildPath";
import { GlassPanel, LoadingSpinner } from "../components/shared";

const ICONS = { swap: "~", early: "+", late: "!" };

export function PostGameAnalysis({
  recommendation,
  match,
  ddragonVersion,
  itemLookup,
}: {
  recommendation: MlRecommendation;
  match: LastMatch;
  ddragonVersion: string;
  itemLookup: ItemLookup;
}) {
  const recommended = (recommendation.recommendations ?? []).map((r) => r.itemId);
  const c = compareBuilds(recommended, match.items ?? []);
  const adaptations = c.deviations.size;
  const name = (id: number) => itemName(itemLookup, id);
  const metrics: [string, string, string?][] = [
    ["Build Adherence", pct(c.adherence) + "%", adherenceClass(c.adherence)],
    ["KDA", kdaText(match.kills, match.deaths, match.assists)],
    ["Gold Earned", (match.goldEarned / 1000).toFixed(1) + "k"],
    ["Adaptations", String(adaptations), adaptations <= 2 ? "good" : "ok"],
  ];

  return (
    <div className="postgame-why-panel">
      <div className="postgame-header">
        <span className={"result-badge " + (match.win ? "victory" : "defeat")}>{match.win ? "VICTORY" : "DEFEAT"}</span>
        <div className="game-stats">
          <span className="stat-item">{formatGameDuration(match.gameDuration)}</span>
          <span className="stat-divider">|</span>
          <span className="stat-item">
            {match.kills}/{match.deaths}/{match.assists}
          </span>
          <span className="stat-divider">|</span>
          <span className="stat-item">{(match.totalDamageDealt / 1000).toFixed(1)}k damage</span>
        </div>
      </div>

      <div className="postgame-section">
        <div className="section-title">--- Build Comparison ---</div>
        <div className="build-comparison">
          <div className="build-row">
            <span className="build-label">Recommended:</span>
            <BuildPath items={recommended} size="medium" ddragonVersion={ddragonVersion} itemLookup={itemLookup} />
          </div>
          <div className="build-row">
            <span className="build-label">Actual:</span>
            <BuildPath
              items={c.actual}
              size="medium"
              ddragonVersion={ddragonVersion}
              itemLookup={itemLookup}
              comparisonItems={recommended}
              deviations={c.deviations}
            />
          </div>
        </div>
        <div className="match-summary">
          Match: {c.matched}/{recommended.length} items
          {adaptations > 0 && (
            <span className="adaptation-count">
              {" | "}
              {adaptations} adaptation{adaptations === 1 ? "" : "s"}
            </span>
          )}
        </div>
      </div>

      {adaptations > 0 && (
        <div className="postgame-section">
          <div className="section-title">--- Adaptation Analysis ---</div>
          <div className="adaptations-list">
            {[...c.deviations].map(([pos, kind]) => {
              const rec = recommended[pos];
              const parts = adaptationParts(kind, pos, name(c.actual[pos]), rec === undefined ? null : name(rec));
              return (
                <div key={pos} className={"adaptation-item " + kind}>
                  <span className="adaptation-icon">{ICONS[kind]}</span>
                  <span className="adaptation-text">
                    {parts.map((t, i) => (i % 2 ? <strong key={i}>{t}</strong> : t))}
                  </span>
                </div>
              );
            })}
          </div>
        </div>
      )}

      <div className="postgame-section">
        <div className="section-title">--- Performance Metrics ---</div>
        <div className="metrics-grid">
          {metrics.map(([label, value, cls]) => (
            <div key={label} className="metric-card">
              <span className="metric-label">{label}</span>
              <span className={"metric-value" + (cls ? " " + cls : "")}>{value}</span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

export function PostGameScreen({
  ddragonVersion,
  itemLookup,
  championLookup,
}: {
  ddragonVersion: string;
  itemLookup: ItemLookup;
  championLookup: Map<number, ChampionInfo>;
}) {
  const { value, busy, error, run } = useAsync<{ stored: StoredRecommendation | null; match: LastMatch | null }>(
    { stored: null, match: null },
    { busy: true },
  );
  const { stored, match } = value;
  const loading = useFlag(busy);
  useAnnounce(error && "Failed to load post-game data: " + error);

  useEffect(() => {
    run(
      async () => {
        const stored = getStoredRecommendation();
        return { stored, match: await getLastMatch() };
      },
      (err) => {
        console.error("[PostGameScreen] Error fetching data:", err);
        return { error: errorText(err) || "Failed to load post-game data" };
      },
    );
  }, [run]);

  let body;
  if (loading) body = <LoadingSpinner message="Loading post-game analysis..." />;
  else if (error)
    body = (
      <div className="postgame-error">
        <div className="error-title">Failed to load post-game data</div>
        <div className="error-message">{error}</div>
      </div>
    );
  else if (!stored)
    body = (
      <div className="postgame-empty">
        <div className="empty-icon">--</div>
        <div className="empty-title">No Pre-Game Build Available</div>
        <div className="empty-message">Generate a build recommendation before your next game to see post-game analysis here.</div>
      </div>
    );
  else if (!match)
    body = (
      <div className="postgame-empty">
        <div className="empty-icon">?</div>
        <div className="empty-title">No Match Data Available</div>
        <div className="empty-message">Complete a game to see your post-game build analysis and comparison.</div>
        <div className="stored-info">
          <span className="stored-label">Build ready for:</span>
          <span className="stored-champion">{championLookup.get(stored.championId)?.name ?? `Champion ${stored.championId}`}</span>
        </div>
      </div>
    );
  else {
    const champ = championLookup.get(match.championId);
    body = (
      <>
        <div className="postgame-screen-header">
          {champ && (
            <img className="postgame-champion-icon" src={championIconUrl(champ.id, ddragonVersion)} alt={champ.name} />
          )}
          <div className="postgame-header-info">
            <div className="postgame-title">Post-Game Analysis</div>
            <div className="postgame-subtitle">{(champ?.name ?? "Your Game") + " - " + stored.role}</div>
          </div>
        </div>
        <PostGameAnalysis recommendation={stored.recommendation} match={match} ddragonVersion={ddragonVersion} itemLookup={itemLookup} />
      </>
    );
  }

  return (
    <div className="postgame-screen">
      <GlassPanel padding="lg" className="postgame-container">
        {body}
      </GlassPanel>
    </div>
  );
}
