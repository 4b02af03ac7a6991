import { Fragment, memo, type ReactNode } from "react";
import { confidenceLevel, formatDelta, formatPercent, groupDigits, plusIfPositive, signed1 } from "../lib/format";
import { getConfidenceLevel, itemName } from "../lib/itemRules";
import { KEYSTONE_RUNES, RUNE_TREES, spellName } from "../lib/runeData";
import { ROLE_ORDER } from "../lib/pregameLogic";
import { championIconUrl, itemIconUrl } from "../lib/staticData";
import type { MlRecommendation } from "../lib/records";
import type { ChampionInfo, ItemLookup } from "../lib/types";
import { cx } from "../lib/classNames";

const WHY_ROLE_LABELS: Record<string, string> = { TOP: "Top", JUNGLE: "Jungle", MIDDLE: "Mid", BOTTOM: "ADC", UTILITY: "Support" };

const grade3 = (f: number) => (f >= 0.52 ? "positive" : f >= 0.48 ? "neutral" : "negative");

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="why-section">
      <div className="why-section-title">─── {title} ───</div>
      {children}
    </div>
  );
}

function Stat({ kind, label, value, cls }: { kind: string; label: string; value: string; cls?: string }) {
  return (
    <div className={kind + "-stat"}>
      <span className={kind + "-stat-label"}>{label}</span>
      <span className={cx(kind + "-stat-value", cls)}>{value}</span>
    </div>
  );
}

export const WhyModePanel = memo(function WhyModePanel({
  recommendation,
  enemies,
  myChampion,
  role,
  ddragonVersion,
  itemLookup,
}: {
  recommendation: MlRecommendation;
  enemies: (ChampionInfo | null)[];
  myChampion: ChampionInfo | null;
  role: string;
  ddragonVersion: string;
  itemLookup: ItemLookup;
}) {
  const recs = recommendation.recommendations ?? [];
  const first = recs[0];
  const s = first ? (first.winRate - 0.5) * 100 : 0;
  const shown = enemies.filter((e): e is ChampionInfo => !!e);
  const { runes, summonerSpells: spells } = recommendation;
  const totalGames = recs.reduce((n, r) => n + r.games, 0);
  const avgConfidence = recs.length ? recs.reduce((n, r) => n + r.confidenceScore, 0) / recs.length : 0;

  return (
    <div className="why-mode-panel">
      <div className="why-header">
        <div className="why-header-left">
          {myChampion && (
            <img className="why-champion-icon" src={championIconUrl(myChampion.id, ddragonVersion)} alt={myChampion.name} />
          )}
          <div className="why-title-group">
            <h2 className="why-title">{myChampion?.name ?? "Unknown"}</h2>
            <span className="why-subtitle">{(WHY_ROLE_LABELS[role] ?? role) + " • Full Analysis"}</span>
          </div>
        </div>
        {first && (
          <div className="why-kv-badge">
            <span className={cx("why-kv-value", s < 0 && "negative")}>{signed1(s)}%</span>
            <span className="why-kv-label">KV Score</span>
          </div>
        )}
      </div>

      <Section title="Build Recommendations">
        <table className="why-table">
          <thead>
            <tr>
              {["Slot", "Item", "Win Rate", "vs Baseline", "Sample", "Confidence"].map((h) => (
                <th key={h}>{h}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {recs.map((r, i) => {
              const name = itemName(itemLookup, r.itemId);
              const c = r.confidenceScore;
              return (
                <Fragment key={i}>
                  <tr className={cx(i === 0 && "highlight-row")}>
                    <td className="slot-cell">#{r.slot || i + 1}</td>
                    <td className="item-cell">
                      <img className="why-item-icon" src={itemIconUrl(r.itemId, ddragonVersion)} alt={name} />
                      <span className="item-name">{name}</span>
                    </td>
                    <td className={"winrate-cell " + grade3(r.winRate)}>{formatPercent(r.winRate)}</td>
                    <td className={cx("delta-cell", r.winRate > 0.5 && "positive", r.winRate < 0.5 && "negative")}>
                      {formatDelta(r.winRate, 0.5)}
                    </td>
                    <td className="sample-cell">
                      <span className="sample-value">{groupDigits(r.games)}</span>
                      <span className="sample-label"> games</span>
                    </td>
                    <td className="confidence-cell">
                      <div className="confidence-bar-container">
                        <div className={"confidence-bar-fill " + confidenceLevel(c)} style={{ width: c * 100 + "%" }} />
                      </div>
                      <span className="confidence-label">{getConfidenceLevel(c).label}</span>
                    </td>
                  </tr>
                  {!!r.matchupAdjustments?.length && (
                    <tr className="matchup-row">
                      <td colSpan={6}>
                        <div className="matchup-breakdown">
                          {r.matchupAdjustments.map((m, j) => (
                            <span
                              key={j}
                              className={"matchup-chip " + (m.delta > 0 ? "positive" : m.delta < 0 ? "negative" : "neutral")}
                            >
                              vs {m.enemyName}: {plusIfPositive(m.delta)}
                            </span>
                          ))}
                        </div>
                      </td>
                    </tr>
                  )}
                </Fragment>
              );
            })}
          </tbody>
        </table>
      </Section>

      {runes && (
        <Section title="Rune Page Analysis">
          <div className="why-runes-summary">
            <div className="rune-tree-info">
              <span className="rune-tree-label">Primary:</span>
              <span className="rune-tree-value">{RUNE_TREES[runes.primaryStyle]?.name ?? runes.primaryStyle}</span>
              <span className="rune-keystone-name">
                ({KEYSTONE_RUNES[runes.selections[0]]?.name ?? `Keystone ${runes.selections[0]}`})
              </span>
            </div>
            <div className="rune-tree-info">
              <span className="rune-tree-label">Secondary:</span>
              <span className="rune-tree-value">{RUNE_TREES[runes.secondaryStyle]?.name ?? runes.secondaryStyle}</span>
            </div>
            <div className="rune-stats-row">
              <Stat kind="rune" label="Win Rate" value={formatPercent(runes.winRate)} cls={grade3(runes.winRate)} />
              <Stat kind="rune" label="Sample Size" value={groupDigits(runes.games) + " games"} />
              <Stat kind="rune" label="Confidence" value={Math.round(runes.confidence * 100) + "%"} />
              {runes.isFallback && (
                <div className="rune-fallback-note">⚠ Using role fallback (insufficient champion+role data)</div>
              )}
            </div>
          </div>
        </Section>
      )}

      {spells && (
        <Section title="Summoner Spells Analysis">
          <div className="why-spells-summary">
            <div className="spell-combo">
              <span className="spell-name">{spellName(spells.spells[0])}</span>
              <span className="spell-plus">+</span>
              <span className="spell-name">{spellName(spells.spells[1])}</span>
            </div>
            <div className="spell-stats-row">
              <Stat kind="spell" label="Win Rate" value={formatPercent(spells.winRate)} cls={grade3(spells.winRate)} />
              <Stat
                kind="spell"
                label="vs Baseline"
                value={formatDelta(spells.winRate, spells.baseline)}
                cls={spells.winRate > spells.baseline ? "positive" : "negative"}
              />
              <Stat kind="spell" label="Sample" value={groupDigits(spells.games) + " games"} />
            </div>
          </div>
        </Section>
      )}

      {shown.length > 0 && (
        <Section title="Enemy Team Analysis">
          <table className="why-table enemy-table">
            <thead>
              <tr>
                {["Champion", "Role", "Threat Type", "Counter Priority"].map((h) => (
                  <th key={h}>{h}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {shown.map((e, i) => (
                <tr key={i}>
                  <td className="enemy-cell">
                    <img className="why-enemy-icon" src={championIconUrl(e.id, ddragonVersion)} alt={e.name} />
                    <span className="enemy-name">{e.name}</span>
                  </td>
                  <td className="role-cell">{WHY_ROLE_LABELS[ROLE_ORDER[i]]}</td>
                  <td className="threat-cell">
                    <span className="threat-badge">Mixed</span>
                  </td>
                  <td className="priority-cell">
                    <div className="priority-bar">
                      <div className="priority-fill" style={{ width: 100 - 15 * i + "%" }} />
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          <div className="enemy-summary">
            <span className="enemy-summary-item">
              <strong>{shown.length}</strong> enemies analyzed
            </span>
          </div>
        </Section>
      )}

      <Section title="Statistical Summary">
        <div className="stats-grid">
          <div className="stat-card">
            <span className="stat-card-label">Total Games Analyzed</span>
            <span className="stat-card-value">{groupDigits(totalGames)}</span>
          </div>
          <div className="stat-card">
            <span className="stat-card-label">Avg Confidence</span>
            <span className="stat-card-value">{Math.round(avgConfidence * 100)}%</span>
          </div>
          <div className="stat-card">
            <span className="stat-card-label">Build KV Score</span>
            <span className={"stat-card-value " + (s >= 0 ? "positive" : "negative")}>{signed1(s)}%</span>
          </div>
          <div className="stat-card">
            <span className="stat-card-label">Data Source</span>
            <span className="stat-card-value">Apex Tier</span>
          </div>
        </div>
      </Section>

      <div className="why-methodology">
        <div className="methodology-title">Methodology</div>
        <p className="methodology-text">
          Recommendations are based on win rate analysis from Apex tier (Master+) ranked games. Confidence scores factor
          in sample size and consistency across patches. KV Score represents the win rate advantage over baseline
          champion performance.
        </p>
      </div>
    </div>
  );
});
