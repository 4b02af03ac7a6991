import { describe, expect, it } from "vitest";
import {
  enemiesByGold,
  evidenceBadge,
  gameModeLabel,
  liveGoldState,
  liveReasoningText,
  nextMlItem,
  phaseBadge,
  teamCompParts,
  threatTier,
} from "./liveLogic";
import { championImageName } from "./staticData";
import type { EnemyState, MlRecommendation } from "./records";

const enemy = (championName: string, estimatedGold: number, kills = 0, deaths = 0): EnemyState => ({
  championName,
  championId: 1,
  items: [],
  kda: { kills, deaths, assists: 4 },
  cs: 120,
  level: 9,
  estimatedGold,
  position: "",
});

describe("live gold state", () => {
  it.each([
    [5000, [4000], "even"],
    [5000, [3999.5, 3999.5], "ahead"],
    [3000, [4000], "even"],
    [2999, [4000], "behind"],
  ])("my gold %s against %o is %s", (mine, golds, state) => {
    expect(liveGoldState(mine, golds.map((g) => enemy("X", g)))).toBe(state);
  });

  it("is absent without enemies", () => {
    expect(liveGoldState(1000, [])).toBeUndefined();
  });
});

describe("live derived values", () => {
  it("ranks enemies by gold, first listed wins a tie", () => {
    expect(enemiesByGold([enemy("A", 100), enemy("B", 300), enemy("C", 300)]).map((e) => e.championName)).toEqual(["B", "C", "A"]);
  });

  it("takes the first recommendation not owned", () => {
    const rec = { recommendations: [{ itemId: 1 }, { itemId: 2 }] } as MlRecommendation;
    expect(nextMlItem(rec, [1])?.itemId).toBe(2);
    expect(nextMlItem(rec, [1, 2])).toBeUndefined();
  });

  it.each([
    [[], "Analyzing enemy team..."],
    [[enemy("Zed", 900, 3, 2)], "Their Zed is 3/2/4 with 120 CS. Consider defensive options."],
    [[enemy("Zed", 900, 3, 3), enemy("Ahri", 100)], "Analyzing 2 enemies. Focus on your win condition."],
    [[enemy("Zed", 900, 2, 0)], "Analyzing 1 enemies. Focus on your win condition."],
  ])("reasoning for %#", (enemies, text) => {
    expect(liveReasoningText(enemies)).toBe(text);
  });

  it.each([
    ["Wukong", "MonkeyKing"],
    ["Kai'Sa", "KaiSa"],
    ["Dr. Mundo", "DrMundo"],
    ["Miss Fortune", "MissFortune"],
  ])("image name of %s is %s", (name, file) => {
    expect(championImageName(name)).toBe(file);
  });

  it.each([
    [gameModeLabel("PRACTICETOOL"), "Practice Tool"],
    [gameModeLabel("URF"), "URF"],
    [threatTier("odd")[0], "EVEN"],
    [phaseBadge("overtime")[1], "phase-mid"],
    [evidenceBadge("Unknown")[0], "GENERAL"],
  ])("label %s is %s", (got, want) => {
    expect(got).toBe(want);
  });

  it.each([
    [{ physicalCount: 3, magicCount: 2, tankCount: 2, hasHealing: false, hasShielding: true }, ["3 AD", "2 Tank", "Shielding"]],
    [{ physicalCount: 2, magicCount: 2, tankCount: 1, hasHealing: false, hasShielding: false }, ["Mixed Comp"]],
    [{ physicalCount: 1, magicCount: 4, tankCount: 0, hasHealing: true, hasShielding: false }, ["4 AP", "Healing"]],
  ])("team composition %#", (comp, parts) => {
    expect(teamCompParts({ ...comp, dominantDamage: "mixed" })).toEqual(parts);
  });
});
