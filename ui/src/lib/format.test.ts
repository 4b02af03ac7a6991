import { describe, expect, it } from "vitest";
import {
  componentTimingLabel,
  formatConfidence,
  formatDelta,
  formatGameClock,
  formatItemStats,
  formatPercent,
  kdaText,
  signed1,
} from "./format";

describe("figure formats", () => {
  it.each([
    [signed1(0), "+0.0"],
    [signed1(-2.36), "-2.4"],
    [signed1(3), "+3.0"],
    [formatPercent(0.5234), "52.3%"],
    [formatDelta(0.5, 0.5), "±0%"],
    [formatDelta(0.53, 0.51), "+2.0%"],
    [formatDelta(0.47, 0.5), "-3.0%"],
    [formatGameClock(65.9), "1:05"],
    [formatGameClock(1420), "23:40"],
    [formatGameClock(3600), "60:00"],
    [formatGameClock(59), "0:59"],
    [formatGameClock(3725), "62:05"],
    [formatConfidence(0.6), "60% High"],
    [formatConfidence(0.45), "45% Medium"],
    [formatConfidence(0.399), "40% Low"],
    [kdaText(5, 0, 1), "Perfect"],
    [kdaText(5, 3, 7), "4.0"],
  ])("%s is %s", (got, want) => {
    expect(got).toBe(want);
  });

  it.each([
    [0.5, "first"],
    [1.0, "early #1"],
    [1.5, "mid #1"],
    [2.8, "after #2"],
    [2.33, "mid #2"],
  ])("component timing of slot %s is %s", (slot, label) => {
    expect(componentTimingLabel(slot)).toBe(label);
  });

  it.each([
    [{}, "No stats"],
    [{ attack_damage: 55, attack_speed: 0.25, critical_chance: 0.2 }, "55 AD | 25% AS | 20% Crit"],
    [{ ability_power: 62.5, health: 250, ability_haste: 15, move_speed: 4 }, "62.5 AP | 250 HP | 15 AH | 4 MS"],
    [{ armor: 40, magic_resist: -5, lethality: 10, life_steal: 0.1, omnivamp: 0.08, mana: 300 }, "40 Armor | 10 Lethality | 10% LS | 8% Omnivamp"],
  ])("item stats %o read %s", (stats, text) => {
    expect(formatItemStats(stats as Record<string, number>)).toBe(text);
  });
});
