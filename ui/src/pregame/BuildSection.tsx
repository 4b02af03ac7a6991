import { memo, useEffect, useId, useMemo, useState } from "react";
import { pushItemSet, pushRunePage } from "../lib/commands";
import { componentTimingLabel, formatConfidence, formatPercent, formatItemStats, groupDigits } from "../lib/format";
import { BASIC_BOOTS_ITEM_ID, COMPONENT_ITEM_NAMES, buildPathEntries } from "../lib/itemRules";
import { roleLabel } from "../lib/pregameLogic";
import type { Item, ItemSet, MlRecommendation, RuneRecommendation } from "../lib/records";
import type { ItemLookup } from "../lib/types";
import { type AsyncCall, useAsync } from "../lib/useAsync";
import { useFlag } from "../lib/flag";
import { cx } from "../lib/classNames";
import { errorText } from "../bridge";
import { ActionButton } from "../components/ActionButton";

export function SubComponentChip({ slot, itemId, items }: { slot: number; itemId: number; items: Map<number, Item> }) {
  const item = items.get(itemId);
  if (!item) return null;
  return (
    <div className="sub-component">
      <img className="sub-component-item-icon" src={item.icon} alt={COMPONENT_ITEM_NAMES[itemId] ?? item.name} />
      <span className="sub-component-timing">{componentTimingLabel(slot)}</span>
    </div>
  );
}

function itemSetFor(rec: MlRecommendation): ItemSet {
  return {
    title: "Korvane - " + roleLabel(rec.role),
    associatedChampions: [rec.championId],
    associatedMaps: [11, 12],
    blocks: [{ type: "ML Recommended Build", items: buildPathEntries(rec).map((e) => ({ id: String(e.itemId), count: 1 })) }],
  };
}

/**
 * An import into the League client; `write`'s value is whether it is done. It refuses a press while it works
 * and once done, and says the outcome of each press; an import that a new recommendation reset says nothing.
 */
function ImportButton({
  write,
  kind,
  title,
  label,
  call,
  onDone,
}: {
  write: AsyncCall<boolean>;
  kind: "items" | "runes";
  title: string;
  label: string;
  call: () => Promise<unknown>;
  onDone?: () => void;
}) {
  const busy = useFlag(write.busy);
  const done = write.value;
  const press = async () => {
    write.reset(false);
    let failure: string | undefined;
    const ok = await write.run(
      async () => {
        await call();
        return true;
      },
      (err) => ({ error: (failure = errorText(err)) }),
    );
    if (!ok) return failure;
    onDone?.();
    return "Imported!";
  };
  return (
    <ActionButton className={cx("import-btn", kind, done && "success")} title={title} refuse={busy || done} onPress={press}>
      {busy ? "Importing..." : done ? "Imported!" : label}
    </ActionButton>
  );
}

export const BuildSection = memo(function BuildSection({
  recommendation,
  runeRecommendation,
  items,
  onImportSuccess,
}: {
  recommendation: MlRecommendation;
  runeRecommendation: RuneRecommendation | null;
  /** The app's item lookup, loaded again after each sync. */
  items: ItemLookup;
  onImportSuccess?: () => void;
}) {
  // The entries whose details show: the one under the mouse, and the one the keyboard has reached.
  const [hovered, setHovered] = useState<number | null>(null);
  const [focused, setFocused] = useState<number | null>(null);
  const tips = useId();
  const itemWrite = useAsync(false);
  const runeWrite = useAsync(false);
  const { reset: resetItems } = itemWrite;
  const { reset: resetRunes } = runeWrite;
  const path = useMemo(() => buildPathEntries(recommendation), [recommendation]);

  // A new recommendation starts both imports afresh.
  useEffect(() => {
    resetItems(false);
    resetRunes(false);
  }, [recommendation, resetItems, resetRunes]);

  return (
    <div className="build-section">
      <div className="build-section-header">
        <span className="build-section-title">Recommended Build</span>
        <div className="import-btn-group">
          <ImportButton
            write={itemWrite}
            kind="items"
            title="Import item set to League Client"
            label="Import Items"
            call={() => pushItemSet({ itemSet: itemSetFor(recommendation) })}
            onDone={onImportSuccess}
          />
          {runeRecommendation && (
            <ImportButton
              write={runeWrite}
              kind="runes"
              title="Import rune page to League Client"
              label="Import Runes"
              call={() =>
                pushRunePage({
                  name: "Korvane Runes",
                  primaryStyle: runeRecommendation.primaryStyle,
                  secondaryStyle: runeRecommendation.secondaryStyle,
                  selections: runeRecommendation.selections,
                })
              }
            />
          )}
        </div>
      </div>
      <div className="horizontal-build-path">
        {path.map((entry, i) => {
          const item = items.get(entry.itemId);
          const id = tips + i;
          // The details are in the page (hidden) whenever the item is known, so that they describe it from the
          // moment it takes the focus: WebKitGTK tells the accessibility bus of no later change.
          const tip = item ? id + "-tip" : undefined;
          const shown = !!item && (hovered === i || focused === i);
          // Each entry carries the arrow that leads to the next one, so that a wrapped row never opens with an arrow.
          return (
            <div className="build-step" key={i}>
              <div
                className="build-item"
                // A stop of the Tab order named by its item and described by its details.
                role="group"
                tabIndex={0}
                aria-labelledby={id}
                aria-describedby={tip}
                onMouseEnter={() => setHovered(i)}
                onMouseLeave={() => setHovered(null)}
                // Reached by the keyboard, not focused by a click: a click leaves the details to the mouse.
                onFocus={(e) => e.currentTarget.matches(":focus-visible") && setFocused(i)}
                onBlur={() => setFocused(null)}
                onKeyDown={(e) => {
                  if (e.key !== "Escape" || !shown) return;
                  setHovered(null);
                  setFocused(null);
                }}
              >
                <span className="build-item-slot">#{i + 1}</span>
                {item ? (
                  <>
                    <img className="build-item-icon" src={item.icon} alt={item.name} />
                    <span className="build-item-name" id={id}>
                      {item.name}
                    </span>
                    {entry.games > 0 && (
                      <span className="build-item-winrate">{formatPercent(entry.adjustedWinRate)}</span>
                    )}
                  </>
                ) : (
                  <span className="build-item-name" id={id}>
                    Loading...
                  </span>
                )}
                {item && (
                  <div className="build-item-tooltip" role="tooltip" id={tip} hidden={!shown}>
                    <div className="tooltip-name">{item.name}</div>
                    <div className="tooltip-cost">{groupDigits(item.gold?.total ?? 0)}g</div>
                    <div className="tooltip-stats">{formatItemStats(item.stats)}</div>
                    {entry.games > 0 && (
                      <>
                        <div className="tooltip-winrate">Win Rate: {formatPercent(entry.adjustedWinRate)}</div>
                        <div className="tooltip-winrate">Sample: {entry.games} games</div>
                        <div className="tooltip-winrate">Confidence: {formatConfidence(entry.confidenceScore)}</div>
                      </>
                    )}
                  </div>
                )}
              </div>
              {i < path.length - 1 && <span className="build-arrow">→</span>}
            </div>
          );
        })}
      </div>
      {(recommendation.boots || recommendation.antiHeal) && (
        <div className="sub-components-row">
          {recommendation.boots && (
            <SubComponentChip slot={recommendation.boots.componentSlot} itemId={BASIC_BOOTS_ITEM_ID} items={items} />
          )}
          {recommendation.antiHeal && (
            <SubComponentChip slot={recommendation.antiHeal.componentSlot} itemId={recommendation.antiHeal.componentId} items={items} />
          )}
        </div>
      )}
      {itemWrite.error && <div className="import-error">{itemWrite.error}</div>}
      {runeWrite.error && <div className="import-error">{runeWrite.error}</div>}
    </div>
  );
});
