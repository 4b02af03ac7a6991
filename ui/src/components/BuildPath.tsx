import { memo } from "react";
import type { ItemLookup } from "../lib/types";
import { itemName } from "../lib/itemRules";
import type { DeviationKind } from "../lib/postGame";
import { itemIconUrl } from "../lib/staticData";
import { cx } from "../lib/classNames";

const SIGNS: Record<string, string> = { swap: "↔", early: "↑" };

export const BuildPath = memo(function BuildPath({
  items,
  size,
  ddragonVersion,
  itemLookup,
  completedSlots,
  currentSlot,
  comparisonItems,
  deviations,
}: {
  items: number[];
  size: "small" | "medium";
  ddragonVersion: string;
  itemLookup: ItemLookup;
  completedSlots?: Set<number>;
  currentSlot?: number;
  comparisonItems?: number[];
  deviations?: Map<number, DeviationKind>;
}) {
  const edge = size === "small" ? 24 : 36;
  return (
    <div className={cx("build-path", "build-path-" + size)}>
      {[0, 1, 2, 3, 4, 5].map((i) => {
        const id = items[i] || 0;
        const completed = !!completedSlots?.has(i);
        const cmp = comparisonItems?.[i];
        const deviated = !!cmp && cmp !== id;
        const kind = deviations?.get(i);
        const title = itemName(itemLookup, id);
        return (
          <div
            key={i}
            className={cx("build-slot", completed && "completed", currentSlot === i && "current", deviated && "deviated")}
            title={title}
          >
            {id ? (
              <img className="build-slot-icon" src={itemIconUrl(id, ddragonVersion)} alt={title} width={edge} height={edge} />
            ) : (
              <div className="build-slot-empty" style={{ width: edge, height: edge }} />
            )}
            {completed && <span className="build-slot-check">✓</span>}
            {deviated && kind && <span className={"build-slot-deviation " + kind}>{SIGNS[kind] ?? "↓"}</span>}
          </div>
        );
      })}
    </div>
  );
});
