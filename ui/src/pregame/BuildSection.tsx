import { memo, useEffect, useId, useMemo, useState } from "react";
import { pushItemSet, pushRunePage } from "../lib/commands";
import { componentTimingLabel, formatConfidence, formatPercent, formatItemStats, groupDigits } from "../lib/format";
import { BASIC_BOOTS_ITEM_ID, COMPONENT_ITEM_NAMES, buildPathEntries } from "../lib/itemRules";
import { roleLabel } from "../lib/pregameLogic";
import type { Item, ItemRecommendation, ItemSet, MlRecommendation, RuneRecommendation } from "../lib/records";
import type { ItemLookup } from "../lib/types";
import { type AsyncCall, useAsync } from "../lib/useAsync";
import { useKeptFocus } from "../lib/useKeptFocus";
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

/**
 * A stop of the Tab order in the build path: a list item named by its item and described by its details
 * (gold, stats, win rate, games), which show while it holds the keyboard's focus or the mouse. WebKitGTK tells
 * the accessibility bus nothing when a name or description changes, and a screen reader keeps what it read
 * first: an item whose name or details change is a new element (its key), which keeps the focus (`useKeptFocus`).
 */
function BuildItem({
  slot,
  entry,
  item,
  shown,
  show,
}: {
  slot: number;
  entry: ItemRecommendation;
  item: Item | undefined;
  shown: boolean;
  show: (by: "mouse" | "keyboard", on: boolean) => void;
}) {
  const name = item ? item.name : "Loading...";
  const details = item
    ? [
        groupDigits(item.gold?.total ?? 0) + "g",
        formatItemStats(item.stats),
        ...(entry.games > 0
          ? [
              "Win Rate: " + formatPercent(entry.adjustedWinRate),
              "Sample: " + entry.games + " games",
              "Confidence: " + formatConfidence(entry.confidenceScore),
            ]
          : []),
      ]
    : [];
  const says = [name, ...details].join("\n");
  const tip = useId();
  const { ref, focusIn, focusOut } = useKeptFocus<HTMLDivElement>(says);
  return (
    <div
      key={says}
      ref={ref}
      className="build-item"
      role="listitem"
      tabIndex={0}
      aria-label={name}
      aria-describedby={item ? tip : undefined}
      onMouseEnter={() => show("mouse", true)}
      onMouseLeave={() => show("mouse", false)}
      // Reached by the keyboard, not focused by a click: a click leaves the details to the mouse.
      onFocus={(e) => {
        focusIn();
        if (e.currentTarget.matches(":focus-visible")) show("keyboard", true);
      }}
      onBlur={(e) => {
        focusOut(e);
        show("keyboard", false);
      }}
      onKeyDown={(e) => {
        // A list item takes no press: Space does not scroll the page either.
        if (e.key === " ") e.preventDefault();
        if (e.key !== "Escape" || !shown) return;
        show("mouse", false);
        show("keyboard", false);
      }}
    >
      <span className="build-item-slot">#{slot}</span>
      {item && <img className="build-item-icon" src={item.icon} alt="" />}
      <span className="build-item-name">{name}</span>
      {item && entry.games > 0 && <span className="build-item-winrate">{formatPercent(entry.adjustedWinRate)}</span>}
      {item && (
        // In the page from the item's creation, hidden or not: they describe it from the start.
        <div className="build-item-tooltip" aria-hidden="true" hidden={!shown}>
          <div className="tooltip-name">{item.name}</div>
          <div id={tip}>
            <div className="tooltip-cost">{details[0]}</div>
            <div className="tooltip-stats">{details[1]}</div>
            {details.slice(2).map((d) => (
              <div className="tooltip-winrate" key={d}>
                {d}
              </div>
            ))}
          </div>
        </div>
      )}
    </div>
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
      <div className="horizontal-build-path" role="list">
        {path.map((entry, i) => (
          // Each entry carries the arrow that leads to the next one, so that a wrapped row never opens with an arrow.
          <div className="build-step" role="none" key={i}>
            <BuildItem
              slot={i + 1}
              entry={entry}
              item={items.get(entry.itemId)}
              shown={hovered === i || focused === i}
              show={(by, on) => (by === "mouse" ? setHovered : setFocused)(on ? i : null)}
            />
            {i < path.length - 1 && (
              <span className="build-arrow" aria-hidden="true">
                →
              </span>
            )}
          </div>
        ))}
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
