// Figure formats shown to the player.
import type { StatVector } from "./records";

export const pct = (f: number) => Math.round(f * 100);

/** One decimal with "+" before values of 0 or more. */
export const signed1 = (v: number) => (v >= 0 ? "+" : "") + v.toFixed(1);

export const formatPercent = (f: number) => (f * 100).toFixed(1) + "%";

export function formatDelta(value: number, baseline: number): string {
  const y = (value - baseline) * 100;
  if (y > 0) return "+" + y.toFixed(1) + "%";
  if (y < 0) return y.toFixed(1) + "%";
  return "±0%";
}

/** Delta shown only with a sign when above 0 ("+2.0%", "-3.1%"). */
export const plusIfPositive = (f: number) => (f > 0 ? "+" : "") + (f * 100).toFixed(1) + "%";

export const groupDigits = (n: number) => n.toLocaleString();

/** Minutes, colon, seconds of the minute as two digits (3725 gives 62:05). */
export function formatGameClock(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
}
export const formatGameDuration = formatGameClock;

/** high / medium / low as a confidence grades (fraction of 1). */
export const confidenceLevel = (c: number, medium = 0.4) => (c >= 0.6 ? "high" : c >= medium ? "medium" : "low");

export const confidenceWord = (c: number) => ({ high: "High", medium: "Medium", low: "Low" })[confidenceLevel(c)];

export const formatConfidence = (c: number) => `${pct(c)}% ${confidenceWord(c)}`;

/** good / neutral / poor as a win rate grades (fraction of 1). */
export const winRateGrade = (f: number) => (f >= 0.52 ? "good" : f >= 0.48 ? "neutral" : "poor");

export function componentTimingLabel(slot: number): string {
  if (slot < 1) return "first";
  const n = Math.floor(slot);
  const f = slot - n;
  return f < 0.33 ? `early #${n}` : f < 0.66 ? `mid #${n}` : `after #${n}`;
}

const STAT_PARTS: [keyof StatVector, string, boolean][] = [
  ["attack_damage", " AD", false],
  ["ability_power", " AP", false],
  ["health", " HP", false],
  ["armor", " Armor", false],
  ["magic_resist", " MR", false],
  ["ability_haste", " AH", false],
  ["attack_speed", "% AS", true],
  ["critical_chance", "% Crit", true],
  ["lethality", " Lethality", false],
  ["life_steal", "% LS", true],
  ["omnivamp", "% Omnivamp", true],
  ["move_speed", " MS", false],
];

export function formatItemStats(stats: Partial<StatVector> | undefined): string {
  const parts: string[] = [];
  for (const [key, suffix, percent] of STAT_PARTS) {
    const v = stats?.[key] ?? 0;
    if (v > 0) parts.push((percent ? pct(v) : v) + suffix);
  }
  return parts.length ? parts.join(" | ") : "No stats";
}

export const kdaText = (kills: number, deaths: number, assists: number) =>
  deaths === 0 ? "Perfect" : ((kills + assists) / deaths).toFixed(1);
