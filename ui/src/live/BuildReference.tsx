import { memo } from "react";
import { groupDigits, formatGameClock, pct, signed1 } from "../lib/format";
import { buildPathEntries, filterBuildItems, itemName } from "../lib/itemRules";
import { goldBadge, liveReasoningText, phaseBadge } from "../lib/liveLogic";
import { championIconUrl, championImageName, itemIconUrl } from "../lib/staticData";
import type {
  AdaptiveRecommendation,
  EnemyState,
  ItemRecommendation,
  LiveGameState,
  MlRecommendation,
} from "../lib/records";
import type { ChampionInfo, ItemLookup } from "../lib/types";
import { GlassPanel } from "../components/shared";
import { cx } from "../lib/classNames";
import { useAnnounce } from "../lib/announce";

export function BuildReferenceBar({
  state,
  preGameBuild,
  myChampion,
  version,
}: {
  state: LiveGameState;
  preGameBuild: MlRecommendation | null;
  myChampion: ChampionInfo | null;
  version: string;
}) {
  const myItems = state.myItems;
  const path = preGameBuild ? buildPathEntries(preGameBuild).map((e) => e.itemId) : null;
  const owned = filterBuildItems(myItems);
  const progress = path
    ? `${myItems.filter((id) => path.includes(id)).length}/${path.length} items`
    : `${owned.length}/6 items`;
  const squares = path ?? owned.slice(0, 6);
  return (
    <GlassPanel padding="sm" className="build-reference-bar">
      <div className="build-reference-header">
        {myChampion && (
          <img className="build-reference-champ" src={championIconUrl(myChampion.id, version)} alt={myChampion.name} />
        )}
        <div className="build-reference-info">
          <span className="build-reference-title">
            {path ? "Build Path" : myChampion?.name || state.myChampionName || "Live Game"}
          </span>
          <span className="build-reference-progress">{progress}</span>
        </div>
      </div>
      <div className="build-reference-items">
        {squares.map((id, i) => {
          const has = !path || myItems.includes(id);
          return (
            <div key={i} className={cx("build-reference-item", has && "owned")}>
              <img src={itemIconUrl(id, version)} alt="" />
              {path && has && <span className="item-checkmark">✓</span>}
            </div>
          );
        })}
      </div>
      <div className="build-reference-gold">
        <span className="gold-amount">{groupDigits(state.myGold)}g</span>
        <span className="game-time">{formatGameClock(state.gameTime)}</span>
      </div>
    </GlassPanel>
  );
}

export const NextItemCard = memo(function NextItemCard({
  item,
  myGold,
  byGold,
  version,
  itemLookup,
  quiet = false,
}: {
  item: ItemRecommendation;
  myGold: number;
  byGold: EnemyState[];
  version: string;
  itemLookup: ItemLookup;
  /** Says nothing: the adaptive card may replace this card at once. */
  quiet?: boolean;
}) {
  const name = itemName(itemLookup, item.itemId);
  useAnnounce(!quiet && "Next item: " + name);
  return (
    <div className="next-item-card">
      <h3>NEXT ITEM</h3>
      <div className="next-item-content">
        <img className="item-icon-large" src={itemIconUrl(item.itemId, version)} alt="Next item" />
        <div className="next-item-info">
          <div className="item-name">{name}</div>
          <div className="item-gold">You have {groupDigits(myGold)}g</div>
          <div className="item-confidence">KV: {signed1((item.adjustedWinRate - 0.5) * 100)}%</div>
        </div>
      </div>
      <div className="item-reasoning">{liveReasoningText(byGold)}</div>
    </div>
  );
});

export const AdaptiveRecommendationCard = memo(function AdaptiveRecommendationCard({
  response,
  currentItems,
  myGold,
  ddragonVersion,
  showDetailedReasoning,
  champions = [],
  itemLookup,
}: {
  response: AdaptiveRecommendation;
  currentItems: number[];
  myGold: number;
  ddragonVersion: string;
  showDetailedReasoning: boolean;
  champions?: ChampionInfo[];
  itemLookup?: ItemLookup;
}) {
  const candidates = response.items
    .filter((i) => !currentItems.includes(i.itemId))
    .sort((a, b) => b.deltaVsBaseline - a.deltaVsBaseline);
  const top = candidates[0];
  useAnnounce(top && "Next item: " + itemName(itemLookup, top.itemId));
  if (!top) return null;
  const [phaseLabel, phaseClass] = phaseBadge(response.gameContext?.gamePhase ?? "");
  const [goldLabel, goldClass] = goldBadge(response.gameContext?.goldState ?? "");
  const threats = top.counteredThreats ?? [];
  const imageId = (id: number, name: string) => champions.find((c) => c.key === id)?.id ?? championImageName(name);
  return (
    <div className="adaptive-recommendation-card">
      <div className="adaptive-header">
        <h3>NEXT ITEM</h3>
        <div className="context-badges">
          <span className={"context-badge " + phaseClass}>{phaseLabel}</span>
          <span className={"context-badge " + goldClass}>{goldLabel}</span>
        </div>
      </div>
      <div className="adaptive-content">
        <img className="item-icon-large" src={itemIconUrl(top.itemId, ddragonVersion)} alt="Next item" />
        <div className="adaptive-info">
          <div className="adaptive-delta">KV: {signed1(top.deltaVsBaseline * 100)}%</div>
          <div className="adaptive-gold">You have {groupDigits(myGold)}g</div>
          <div className="adaptive-confidence">{pct(top.confidence)}% conf</div>
        </div>
      </div>
      {top.recommendationReason && <div className="adaptive-reasoning composition-reason">{top.recommendationReason}</div>}
      {threats.length > 0 && (
        <div className="countered-threats-row">
          {threats.map((t, i) => (
            <div
              key={i}
              className={cx("threat-icon-mini", t.isPrimary && "primary")}
              title={`${t.championName} (${pct(t.threatContribution)}%)`}
            >
              <img src={championIconUrl(imageId(t.championId, t.championName), ddragonVersion)} alt={t.championName} />
              {t.isPrimary && <span className="primary-dot">!</span>}
            </div>
          ))}
        </div>
      )}
      {showDetailedReasoning && threats.length > 0 && (
        <div className="composition-breakdown">
          <div className="breakdown-label">Threats countered:</div>
          {threats.map((t, i) => (
            <div key={i} className="threat-detail-row">
              <span className="threat-champ-name">
                {t.championName}
                {t.isPrimary && <span className="primary-badge">!</span>}
              </span>
              <span className="threat-archetype">{t.archetype.replace(/_/g, " ")}</span>
              <span className="threat-pct">{pct(t.threatContribution)}%</span>
            </div>
          ))}
          <div className="composition-insight">Secondary threats have 4.6x higher item ROI than primary</div>
        </div>
      )}
      {!top.recommendationReason && top.reasoning && <div className="adaptive-reasoning">{top.reasoning}</div>}
      {candidates.length >= 2 && (
        <div className="adaptive-alternatives">
          <div className="alternatives-label">Also consider:</div>
          <div className="alternatives-row">
            {candidates.slice(1, 4).map((c) => (
              <div key={c.itemId} className="alternative-item">
                <img className="alternative-icon" src={itemIconUrl(c.itemId, ddragonVersion)} alt={`Item ${c.itemId}`} />
                <span className="alternative-delta">{signed1(c.deltaVsBaseline * 100)}%</span>
              </div>
            ))}
          </div>
        </div>
      )}
    </div>
  );
});
