import type { ItemRecommendation, MlRecommendation } from "./records";
import type { ItemLookup } from "./types";

export const NON_BUILD_ITEM_IDS = new Set([
  1054, 1055, 1056, 1082, 1083, 2003, 2010, 2031, 2033, 2055, 2056, 3850, 3851, 3853, 3854, 3855, 3857, 3858,
  3859, 3860, 3862, 3863, 3864, 3865, 3866, 3867, 3869, 3870, 3871, 3876, 3877, 3340, 3341, 3363, 3364,
]);
export const BASIC_BOOTS_ITEM_ID = 1001;
const KEPT_POST_GAME_IDS = new Set([1101, 1102, 1103]);
export const BOOTS_ITEM_IDS = new Set([3006, 3009, 3020, 3047, 3111, 3117, 3158]);

export const COMPONENT_ITEM_NAMES: Record<number, string> = {
  3076: "Bramble Vest",
  3916: "Oblivion Orb",
  3123: "Executioner's Calling",
};

/** The item's name, "Item <id>" for one the lookup lacks. */
export const itemName = (lookup: ItemLookup | undefined, id: number) => lookup?.get(id)?.name ?? `Item ${id}`;

const isBuildItem = (id: number) => id !== 0 && id !== BASIC_BOOTS_ITEM_ID && !NON_BUILD_ITEM_IDS.has(id);

export const filterBuildItems = (ids: number[]) => ids.filter(isBuildItem);

export const filterPostGameItems = (ids: number[]) =>
  ids.filter((id) => isBuildItem(id) && (id >= 3000 || KEPT_POST_GAME_IDS.has(id)));

export function getConfidenceLevel(confidence: number): { dots: number; label: string } {
  if (confidence >= 0.8) return { dots: 5, label: "Very High" };
  if (confidence >= 0.6) return { dots: 4, label: "High" };
  if (confidence >= 0.4) return { dots: 3, label: "Medium" };
  if (confidence >= 0.2) return { dots: 2, label: "Low" };
  return { dots: 1, label: "Very Low" };
}

/** The build path of at most six entries, with the boots upgrade added when the list holds no boots. */
export function buildPathEntries(rec: MlRecommendation): ItemRecommendation[] {
  const entries = [...(rec.recommendations ?? [])];
  const boots = rec.boots;
  if (boots && boots.upgradeId && !entries.some((e) => BOOTS_ITEM_IDS.has(e.itemId))) {
    const bootsEntry: ItemRecommendation = {
      itemId: boots.upgradeId,
      winRate: 0.5,
      adjustedWinRate: 0.5,
      games: 0,
      confidenceScore: boots.confidence,
      slot: Math.max(1, Math.ceil(boots.componentSlot)),
    };
    if (entries.length >= 6) entries[5] = bootsEntry;
    else entries.push(bootsEntry);
    // Array.sort is stable: equal slots keep their order.
    entries.sort((a, b) => (a.slot ?? 99) - (b.slot ?? 99));
  }
  return entries.slice(0, 6);
}
