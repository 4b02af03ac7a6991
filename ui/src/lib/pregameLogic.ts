// Picks, roles and the League-client recommendation request.
import type { ChampSelectState } from "./records";
import type { ChampionInfo } from "./types";

export const ROLE_ORDER = ["TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"];
export const ROLE_LABELS: Record<string, string> = {
  TOP: "Top",
  JUNGLE: "Jungle",
  MIDDLE: "Mid",
  BOTTOM: "Bottom",
  UTILITY: "Support",
};
export const roleLabel = (role: string) => ROLE_LABELS[role] ?? role;

export const DEFAULT_MY_CHAMPION = "MissFortune";
export const DEFAULT_ENEMIES = ["Darius", "LeeSin", "Syndra", "Jinx", "Nautilus"];

export function championByKey(champions: ChampionInfo[], key: number | null | undefined): ChampionInfo | null {
  if (!key) return null;
  return champions.find((c) => c.key === key) ?? null;
}

export function matchChampions(champions: ChampionInfo[], query: string): ChampionInfo[] {
  const q = query.toLowerCase();
  return champions.filter((c) => c.name.toLowerCase().includes(q));
}

const NOT_WORD = /[^\p{L}\p{N}]+/u;
const folded = (s: string) => s.toLowerCase().split(NOT_WORD).join("");

/**
 * The champion Enter picks for a query, null for a blank one: the name equal to it but for case, spaces and
 * punctuation ("kaisa" is Kai'Sa), else the first match that starts with it, else the first with a word that
 * starts with it ("yi" is Master Yi), else the first match.
 */
export function bestChampion(champions: ChampionInfo[], query: string, matches = matchChampions(champions, query)): ChampionInfo | null {
  if (!query.trim()) return null;
  const q = query.toLowerCase();
  const key = folded(query);
  const lower = (c: ChampionInfo) => c.name.toLowerCase();
  return (
    (key ? champions.find((c) => folded(c.name) === key) : undefined) ??
    matches.find((c) => lower(c).startsWith(q)) ??
    matches.find((c) => lower(c).split(NOT_WORD).some((w) => w.startsWith(q))) ??
    matches[0] ??
    null
  );
}

/**
 * What the picker lists for a query: the first 10 matches, the best in the last place when it is not among them,
 * its index (-1 for none), and how many matches are left out.
 */
export function pickerOptions(champions: ChampionInfo[], query: string): { options: ChampionInfo[]; best: number; more: number } {
  const matches = matchChampions(champions, query);
  const best = bestChampion(champions, query, matches);
  const options = matches.slice(0, 10);
  if (best && !options.includes(best)) options.splice(9, 1, best);
  const listed = options.filter((c) => matches.includes(c)).length;
  return { options, best: best ? options.indexOf(best) : -1, more: matches.length - listed };
}

export function phaseIndex(phase: string | undefined): number {
  return ({ banning: 0, picking: 1, finalizing: 2, complete: 3 } as Record<string, number>)[phase ?? ""] ?? 0;
}

export interface TeamMember {
  champion: ChampionInfo | null;
  role: string | null;
  isSelf: boolean;
}

export function teamMembers(state: ChampSelectState, champions: ChampionInfo[]): TeamMember[] {
  const members: TeamMember[] = state.allies.map((a) => ({
    champion: championByKey(champions, a.championId),
    role: a.role ?? null,
    isSelf: false,
  }));
  if (state.myChampion)
    members.push({ champion: championByKey(champions, state.myChampion.championId), role: state.myRole ?? null, isSelf: true });
  const rank = (r: string | null) => (r === null ? 999 : ROLE_ORDER.indexOf(r));
  // Array.sort is stable: equal roles keep their order.
  return members.sort((a, b) => rank(a.role) - rank(b.role));
}

/** The request the root makes once champion select is complete, or null when it must not. */
export function autoRecommendationRequest(
  state: ChampSelectState | null,
  champions: ChampionInfo[],
  manualRole: string,
): { championId: number; role: string; enemies: string[] } | null {
  if (!state || state.phase !== "complete") return null;
  const me = state.myChampion;
  if (!me || !me.isLocked) return null;
  const role = state.myRole || manualRole;
  if (!role) return null;
  const enemies = state.enemies
    .filter((e) => e.isLocked && e.championId !== 0)
    .map((e) => champions.find((c) => c.key === e.championId)?.id ?? String(e.championId));
  if (enemies.length !== 5) return null;
  return { championId: me.championId, role, enemies };
}
