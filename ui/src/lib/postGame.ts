// Comparison of the stored pre-game build with the last match.
import { filterPostGameItems } from "./itemRules";

export type DeviationKind = "swap" | "early" | "late";

export interface Comparison {
  recommended: number[];
  actual: number[];
  matched: number;
  adherence: number;
  deviations: Map<number, DeviationKind>;
}

export function compareBuilds(recommended: number[], matchItems: number[]): Comparison {
  const actual = filterPostGameItems(matchItems);
  const matched = actual.filter((id) => recommended.includes(id)).length;
  const deviations = new Map<number, DeviationKind>();
  actual.forEach((id, p) => {
    const r = recommended.indexOf(id);
    if (r < 0) deviations.set(p, "swap");
    else if (r < p) deviations.set(p, "late");
    else if (r > p) deviations.set(p, "early");
  });
  return { recommended, actual, matched, adherence: matched / Math.max(recommended.length, 1), deviations };
}

export const adherenceClass = (a: number) => (a >= 0.7 ? "good" : a >= 0.5 ? "ok" : "poor");

/** Plain-text parts of one adaptation line; the names are shown in bold. */
export function adaptationParts(
  kind: DeviationKind,
  position: number,
  actualName: string,
  recommendedName: string | null,
): string[] {
  if (kind === "swap")
    return recommendedName === null
      ? ["Built ", actualName, " (not in recommended build)"]
      : ["Built ", actualName, " instead of ", recommendedName];
  return ["Built ", actualName, ` ${kind} (slot #${position + 1})`];
}
