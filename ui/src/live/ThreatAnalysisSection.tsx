import { memo, useEffect } from "react";
import { getThreatAnalysis } from "../lib/commands";
import { BUILD_CLUSTER_LABELS, teamCompParts, threatTier, toThreatAnalysisInput } from "../lib/liveLogic";
import type { DamageProfile, EnemyState, EnemyThreat, TeamComposition, ThreatAnalysis } from "../lib/records";
import { cx } from "../lib/classNames";
import { useAsync } from "../lib/useAsync";
import { useFlag } from "../lib/flag";
import { useAnnounce } from "../lib/announce";

export function ThreatDamageProfile({ profile }: { profile: DamageProfile }) {
  const parts = [
    ["physical", Math.round(profile.physicalRatio * 100), "Physical", "AD "],
    ["magic", Math.round(profile.magicRatio * 100), "Magic", "AP "],
    ["true", Math.round(profile.trueRatio * 100), "True", "True "],
  ] as const;
  return (
    <div className="damage-profile">
      <div className="damage-bar">
        {parts.map(([kind, v, title]) =>
          v > 0 ? <div key={kind} className={"damage-segment " + kind} style={{ width: v + "%" }} title={`${title}: ${v}%`} /> : null,
        )}
      </div>
      <div className="damage-legend">
        {parts.map(([kind, v, , legend]) => (v > 0 ? <span key={kind} className={"legend-" + kind}>{legend + v}%</span> : null))}
      </div>
    </div>
  );
}

export const TeamCompSummary = memo(function TeamCompSummary({ comp }: { comp: TeamComposition }) {
  return (
    <div className="team-comp-summary">
      <span className="dominant-badge">{comp.dominantDamage.toUpperCase()}</span>
      <span className="comp-parts">{teamCompParts(comp).join(" • ")}</span>
    </div>
  );
});

export const ThreatCard = memo(function ThreatCard({
  threat: t,
  isPrimary,
  showDetailedStats,
}: {
  threat: EnemyThreat;
  isPrimary: boolean;
  showDetailedStats: boolean;
}) {
  const [label, tierClass] = threatTier(t.threatTier);
  const p = t.damageProfile;
  const tags = t.tags ?? [];
  return (
    <div className={cx("threat-card", isPrimary && "primary", tierClass)}>
      <div className="threat-card-header">
        <span className="threat-name">{t.championName}</span>
        <span className={"threat-tier " + tierClass}>{label}</span>
      </div>
      <div className="threat-card-body">
        <div className="threat-score">
          <span className="score-value">{t.threatScore.toFixed(1)}</span>
          <span className="score-label">threat</span>
        </div>
        {t.buildCluster && (
          <div className="build-cluster">
            <span className="cluster-badge">{BUILD_CLUSTER_LABELS[t.buildCluster] ?? t.buildCluster}</span>
          </div>
        )}
        {tags.length > 0 && (
          <div className="threat-tags">
            {tags.slice(0, 2).map((tag) => (
              <span key={tag} className="threat-tag">
                {tag}
              </span>
            ))}
          </div>
        )}
        {showDetailedStats && (
          <div className="threat-details">
            <div className="threat-detail-row">
              <span className="detail-label">Damage:</span>
              <span className="detail-value">
                {`${Math.round(p.physicalRatio * 100)}% AD /${Math.round(p.magicRatio * 100)}% AP`}
                {p.trueRatio > 0 && ` / ${Math.round(p.trueRatio * 100)}% True`}
              </span>
            </div>
            {tags.length > 2 && (
              <div className="threat-detail-row">
                <span className="detail-label">Tags:</span>
                <span className="detail-value">{tags.join(", ")}</span>
              </div>
            )}
          </div>
        )}
      </div>
      {isPrimary && (
        <div className="threat-card-footer">
          <ThreatDamageProfile profile={p} />
        </div>
      )}
    </div>
  );
});

export const MiniThreatCard = memo(function MiniThreatCard({ threat }: { threat: EnemyThreat }) {
  return (
    <div className="mini-threat-card">
      <span className="mini-name">{threat.championName}</span>
      <span className="mini-score">{threat.threatScore.toFixed(1)}</span>
    </div>
  );
});

export function ThreatAnalysisSection({
  enemies,
  answers,
  showDetailedStats,
}: {
  enemies: EnemyState[];
  /** Counts the poll answers: each asks again. */
  answers: number;
  ddragonVersion: string;
  showDetailedStats: boolean;
}) {
  const { value: analysis, busy, run } = useAsync<ThreatAnalysis | null>(null);
  const loading = useFlag(busy);

  useEffect(() => {
    if (!enemies.length) return;
    run(
      () => getThreatAnalysis({ enemies: enemies.map(toThreatAnalysisInput) }),
      (err) => console.error("Failed to get threat analysis:", err),
    );
  }, [enemies, answers, run]);
  useAnnounce(analysis?.primary && "Primary threat: " + analysis.primary.championName);

  if (!analysis) {
    return loading ? (
      <div className="threat-analysis-section">
        <h3>THREAT ANALYSIS</h3>
        <div className="threat-loading">Analyzing threats...</div>
      </div>
    ) : null;
  }
  const secondary = analysis.secondary ?? [];
  const low = analysis.lowThreat ?? [];
  return (
    <div className="threat-analysis-section">
      <h3>THREAT ANALYSIS</h3>
      <TeamCompSummary comp={analysis.teamComposition} />
      {analysis.primary && <ThreatCard threat={analysis.primary} isPrimary showDetailedStats={showDetailedStats} />}
      {secondary.length > 0 && (
        <div className="secondary-threats">
          {secondary.map((t) => (
            <ThreatCard key={t.championName} threat={t} isPrimary={false} showDetailedStats={showDetailedStats} />
          ))}
        </div>
      )}
      {low.length > 0 && (
        <div className="low-threats">
          <div className="low-threats-label">Low Threat ({low.length})</div>
          <div className="low-threats-list">
            {low.map((t) => (
              <MiniThreatCard key={t.championName} threat={t} />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
