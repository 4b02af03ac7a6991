import { describe, expect, it } from "vitest";
import { buildPathEntries, filterBuildItems, filterPostGameItems, getConfidenceLevel } from "./itemRules";
import { adaptationParts, compareBuilds } from "./postGame";
import type { ItemRecommendation, MlRecommendation } from "./records";

const entry = (itemId: number, slot: number | null): ItemRecommendation => ({
  itemId,
  slot,
  winRate: 0.55,
  adjustedWinRate: 0.54,
  games: 100,
  confidenceScore: 0.5,
});

const rec = (entries: ItemRecommendation[], boots: MlRecommendation["boots"] = null) =>
  ({ recommendations: entries, boots }) as MlRecommendation;

describe("item rules", () => {
  it.each([
    [filterBuildItems, [0, 1001, 1055, 1036, 3078], [1036, 3078]],
    [filterPostGameItems, [0, 1001, 1055, 1036, 3078], [3078]],
    [filterPostGameItems, [1102, 2003, 3340, 6672], [1102, 6672]],
  ])("%o keeps the build items", (rule, ids, kept) => {
    expect(rule(ids)).toEqual(kept);
  });

  it.each([
    [0.8, 5, "Very High"],
    [0.79, 4, "High"],
    [0.4, 3, "Medium"],
    [0.2, 2, "Low"],
    [-1, 1, "Very Low"],
  ])("confidence %s gives %s dots", (c, dots, label) => {
    expect(getConfidenceLevel(c)).toEqual({ dots, label });
  });
});

describe("build path boots rule", () => {
  const ids = (r: MlRecommendation) => buildPathEntries(r).map((e) => e.itemId);

  it("drops the sixth item for the boots and orders by slot", () => {
    const six = [1, 2, 3, 4, 5, 6].map((s) => entry(4000 + s, s));
    const path = buildPathEntries(rec(six, { upgradeId: 3158, componentSlot: 1.4, confidence: 0.7 }));
    expect(path.map((e) => e.itemId)).toEqual([4001, 4002, 3158, 4003, 4004, 4005]);
    expect(path[2]).toMatchObject({ slot: 2, games: 0, winRate: 0.5, confidenceScore: 0.7 });
  });

  it("appends the boots to a short list, slotless entries last", () => {
    const four = [entry(3001, 1), entry(3002, null), entry(3003, 3), entry(3004, 4)];
    expect(ids(rec(four, { upgradeId: 3047, componentSlot: 2.01, confidence: 0.5 }))).toEqual([3001, 3003, 3047, 3004, 3002]);
  });

  it.each([
    ["boots already listed", [entry(3047, 2), entry(3002, 1)], { upgradeId: 3158, componentSlot: 1, confidence: 1 }],
    ["no upgrade", [entry(3002, 2), entry(3001, 1)], { upgradeId: null, componentSlot: 1, confidence: 1 }],
    ["upgrade 0", [entry(3002, 2), entry(3001, 1)], { upgradeId: 0, componentSlot: 1, confidence: 1 }],
  ])("leaves the order alone with %s", (_n, entries, boots) => {
    expect(ids(rec(entries, boots))).toEqual(entries.map((e) => e.itemId));
  });

  it.each([
    [0.3, 1],
    [2.0, 2],
    [2.01, 3],
  ])("component slot %s gives boots slot %s", (componentSlot, slot) => {
    const path = buildPathEntries(rec([], { upgradeId: 3006, componentSlot, confidence: 0.5 }));
    expect(path[0].slot).toBe(slot);
  });

  it("keeps at most six entries without boots", () => {
    expect(ids(rec([1, 2, 3, 4, 5, 6, 7].map((s) => entry(3000 + s, s))))).toHaveLength(6);
  });
});

describe("post-game comparison", () => {
  it("matches, grades and finds deviations", () => {
    const c = compareBuilds([3001, 3002, 3003, 3004, 3005, 3006], [3002, 3001, 3999, 0, 2003, 1001]);
    expect(c.actual).toEqual([3002, 3001, 3999]);
    expect(c.matched).toBe(2);
    expect(Math.round(c.adherence * 100)).toBe(33);
    expect([...c.deviations]).toEqual([
      [0, "early"],
      [1, "late"],
      [2, "swap"],
    ]);
  });

  it.each([
    ["empty recommendation", [], [3001], 0, 0],
    ["duplicates both count", [3001], [3001, 3001], 2, 2],
    ["same order", [3001, 3002], [3001, 3002], 2, 1],
  ])("%s", (_n, recommended, items, matched, adherence) => {
    const c = compareBuilds(recommended, items);
    expect(c.matched).toBe(matched);
    expect(c.adherence).toBe(adherence);
  });

  it.each([
    ["swap", 2, "B", "A", "Built B instead of A"],
    ["swap", 4, "B", null, "Built B (not in recommended build)"],
    ["early", 0, "B", "A", "Built B early (slot #1)"],
    ["late", 1, "A", "B", "Built A late (slot #2)"],
  ] as const)("%s line", (kind, pos, actual, recommended, text) => {
    expect(adaptationParts(kind, pos, actual, recommended).join("")).toBe(text);
  });
});
