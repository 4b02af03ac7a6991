// A hand-written types file that copies generated types: the lint must reject
// the four copies and nothing else (CTest ui_lint_reports_generated_copies).
import type { Item } from "../src/lib/records";

export interface ItemGold {
  base: number;
  total: number;
  sell: number;
  purchasable: boolean;
}

export type ItemCategory = "starter" | "basic" | "epic" | "legendary";

export enum ThreatTier {
  Low,
  High,
}

export function itemIdArgs(itemId: number) {
  // a copy of a command's arguments, even a local one
  interface ItemIdArgs {
    itemId: number;
  }
  const args: ItemIdArgs = { itemId };
  return args;
}

// The interface's own types, built on the generated ones.
export type ItemLookup = Map<number, Item>;

export interface ItemGoldView {
  gold: Item["gold"];
  label: string;
}
