import { memo } from "react";
import { formatPercent, groupDigits, plusIfPositive } from "../lib/format";
import { archetypeLabel, evidenceBadge, situationalState } from "../lib/liveLogic";
import { itemIconUrl } from "../lib/staticData";
import type { ThreatRecommendation } from "../lib/records";
import type { CounterBuild, SituationalAdvice } from "../lib/types";

export const ThreatRecommendationCard = memo(function ThreatRecommendationCard({
  recommendation: r,
  primaryThreatName,
}: {
  recommendation: ThreatRecommendation;
  primaryThreatName: string;
}) {
  const shown = (r.categories ?? []).slice(0, 3);
  if (!shown.length) return null;
  const [evidenceLabel, evidenceClass] = evidenceBadge(r.evidenceLevel);
  return (
    <div className="threat-recommendation-card">
      <div className="threat-rec-header">
        <div className="threat-rec-title">
          <span className="threat-label">VS {r.threatDisplayName.toUpperCase()}</span>
          <span className="threat-champion-name">({primaryThreatName})</span>
        </div>
        <div className="threat-rec-badges">
          <span className={"gold-state-badge " + r.goldBucket}>{r.goldDisplay}</span>
          <span className={"evidence-badge " + evidenceClass}>{evidenceLabel}</span>
        </div>
      </div>
      <div className="threat-rec-categories">
        {shown.map((c, i) => (
          <div key={c.category} className="category-item">
            <span className="category-rank">#{i + 1}</span>
            <span className="category-name">{c.displayName}</span>
            <span className="category-winrate">{formatPercent(c.winrate)}</span>
            {c.deltaVsBaseline !== 0 && (
              <span className={"category-delta " + (c.deltaVsBaseline > 0 ? "positive" : "negative")}>
                {plusIfPositive(c.deltaVsBaseline)}
              </span>
            )}
          </div>
        ))}
      </div>
      <div className="threat-rec-explanation">{r.explanation}</div>
      <div className="threat-rec-samples">
        {shown[0].sampleSize !== 0 && <span className="sample-size">Based on {groupDigits(shown[0].sampleSize)} games</span>}
      </div>
    </div>
  );
});

function ItemIcons({ ids, version, avoid }: { ids: number[]; version: string; avoid?: boolean }) {
  return (
    <div className="items-row">
      {ids.map((id, i) => (
        <img
          key={i}
          className={"situational-item-icon" + (avoid ? " avoid-item" : "")}
          src={itemIconUrl(id, version)}
          alt={`Item ${id}`}
        />
      ))}
    </div>
  );
}

export const SituationalAdviceCard = memo(function SituationalAdviceCard({ advice, ddragonVersion }: { advice: SituationalAdvice; ddragonVersion: string }) {
  const [icon, label, cls] = situationalState(advice.gameState);
  return (
    <div className={"situational-advice-card " + cls}>
      <div className="situational-header">
        <span className="state-badge">
          {icon} {label}
        </span>
        <span className="situational-label">SITUATIONAL</span>
      </div>
      <p className="situational-reasoning">{advice.reasoning}</p>
      {advice.prioritize?.length > 0 && (
        <div className="situational-items">
          <span className="items-label prioritize">Prioritize:</span>
          <ItemIcons ids={advice.prioritize} version={ddragonVersion} />
        </div>
      )}
      {advice.avoid?.length > 0 && (
        <div className="situational-items">
          <span className="items-label avoid">Avoid:</span>
          <ItemIcons ids={advice.avoid} version={ddragonVersion} avoid />
        </div>
      )}
    </div>
  );
});

export const CounterBuildCard = memo(function CounterBuildCard({ advice }: { advice: CounterBuild }) {
  return (
    <div className="counter-build-card">
      <div className="counter-header">
        <span className="archetype-badge">{archetypeLabel(advice.archetype)}</span>
        <span className="games-analyzed">{groupDigits(advice.gamesAnalyzed)} games</span>
      </div>
      <p className="counter-reasoning">{advice.reasoning}</p>
    </div>
  );
});
