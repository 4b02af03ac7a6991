import { memo } from "react";
import { formatGameClock, groupDigits, pct, plusIfPositive, signed1 } from "../lib/format";
import { filterBuildItems, itemName } from "../lib/itemRules";
import { itemIconUrl } from "../lib/staticData";
import type { LiveGameState, MlRecommendation } from "../lib/records";
import type { ItemLookup } from "../lib/types";
import { BuildPath } from "../components/BuildPath";
import { cx } from "../lib/classNames";
import { useAnnounce } from "../lib/announce";

export const LiveWhyPanel = memo(function LiveWhyPanel({
  recommendation,
  originalPlan,
  liveState,
  ddragonVersion,
  itemLookup,
}: {
  recommendation: MlRecommendation;
  originalPlan: MlRecommendation | null;
  liveState: LiveGameState;
  ddragonVersion: string;
  itemLookup: ItemLookup;
}) {
  const next = recommendation.recommendations?.[0];
  const planIds = originalPlan?.recommendations?.map((r) => r.itemId) ?? [];
  const owned = filterBuildItems(liveState.myItems);
  const b = owned.length;
  const row = [...owned.slice(0, 6), 0, 0, 0, 0, 0, 0].slice(0, 6);
  const completed = new Set(Array.from({ length: Math.min(b, 6) }, (_, i) => i));
  const deviation = !!originalPlan && !!next && !planIds.includes(next.itemId);
  const plannedNext = originalPlan?.recommendations?.[b];
  const name = (id: number) => itemName(itemLookup, id);
  useAnnounce(next && "Next item: " + name(next.itemId));

  return (
    <div className="live-why-panel">
      {originalPlan && (
        <div className="live-why-section original-plan">
          <div className="section-label">ORIGINAL PLAN</div>
          <BuildPath items={planIds} size="small" ddragonVersion={ddragonVersion} itemLookup={itemLookup} />
        </div>
      )}
      <div className="live-why-section current-build">
        <div className="section-header">
          <span className="section-label">YOUR CURRENT BUILD</span>
          <span className="game-time">{formatGameClock(liveState.gameTime)}</span>
        </div>
        <BuildPath
          items={row}
          size="medium"
          ddragonVersion={ddragonVersion}
          itemLookup={itemLookup}
          completedSlots={completed}
          currentSlot={b < 6 ? b : undefined}
        />
        <div className="gold-spent">{groupDigits(liveState.myGold)}g available</div>
      </div>
      {next && (
        <div className="live-why-section next-item">
          <div className="section-label">NEXT ITEM</div>
          <div className="next-item-card">
            <div className="next-item-icon-wrapper">
              <img className="next-item-icon" src={itemIconUrl(next.itemId, ddragonVersion)} alt={name(next.itemId)} />
            </div>
            <div className="next-item-details">
              <div className="next-item-name">{name(next.itemId)}</div>
              <div className="next-item-stats">
                <span className="kv-badge">{signed1((next.winRate - 0.5) * 100)}% KV</span>
                <span className="confidence">{pct(next.confidenceScore)}% confidence</span>
              </div>
            </div>
          </div>
          {deviation && plannedNext && (
            <div className="deviation-box">
              <div className="deviation-title">ADAPTING TO GAME STATE</div>
              <div className="deviation-details">
                <div className="deviation-row">
                  <span className="deviation-label">Original plan:</span>
                  <span className="deviation-value">{name(plannedNext.itemId)}</span>
                </div>
                <div className="deviation-row">
                  <span className="deviation-label">Recommending:</span>
                  <span className="deviation-value highlight">{name(next.itemId)}</span>
                </div>
              </div>
            </div>
          )}
          {!!next.matchupAdjustments?.length && (
            <div className="matchup-section">
              <div className="matchup-title">Matchup Effectiveness</div>
              <div className="matchup-list">
                {next.matchupAdjustments.map((m) => (
                  <div
                    key={m.enemyName}
                    className={cx("matchup-item", m.delta > 0.02 && "strong", m.delta < -0.02 && "weak")}
                  >
                    <span className="matchup-enemy">vs {m.enemyName}</span>
                    <span className="matchup-delta">{plusIfPositive(m.delta)}</span>
                  </div>
                ))}
              </div>
            </div>
          )}
        </div>
      )}
    </div>
  );
});
