// The publisher's static-data service, read straight from the page.
import type { ChampionInfo } from "./types";

export const DEFAULT_VERSION = "14.24.1";

type FetchFn = (url: string) => Promise<{ json(): Promise<unknown> }>;

export function createStaticData(base: string, fetchFn: FetchFn) {
  let version = "";
  let champions: ChampionInfo[] = [];

  const getJson = async (path: string) => (await fetchFn(base + path)).json();

  async function fetchLatestVersion(): Promise<string> {
    if (version) return version;
    const list = (await getJson("/api/versions.json")) as unknown;
    const first = Array.isArray(list) ? list[0] : undefined;
    if (typeof first === "string" && first) version = first;
    return first as string;
  }

  async function fetchChampions(): Promise<ChampionInfo[]> {
    if (champions.length) return champions;
    const v = await fetchLatestVersion();
    const file = (await getJson(`/cdn/${v}/data/en_US/champion.json`)) as { data?: unknown };
    if (!file || typeof file.data !== "object" || file.data === null) throw new Error("champion file has no data");
    const list = Object.values(file.data as Record<string, { id: string; key: string; name: string }>).map(
      (c) => ({ id: c.id, key: parseInt(c.key, 10), name: c.name }),
    );
    list.sort((a, b) => a.name.localeCompare(b.name));
    champions = list;
    return list;
  }

  async function fetchVersions(): Promise<unknown> {
    return getJson("/api/versions.json");
  }

  return {
    fetchLatestVersion,
    fetchChampions,
    fetchVersions,
    itemIconUrl: (id: number, v: string) => (id === 0 ? "" : `${base}/cdn/${v}/img/item/${id}.png`),
    championIconUrl: (id: string, v: string) => `${base}/cdn/${v}/img/champion/${id}.png`,
    profileIconUrl: (v: string) => `${base}/cdn/${v}/img/profileicon/29.png`,
    perkIconUrl: (icon: string) => `${base}/cdn/img/perk-images/Styles/${icon}.png`,
    spellIconUrl: (key: string, v: string) => `${base}/cdn/${v}/img/spell/${key}.png`,
  };
}

const staticData = createStaticData(__DDRAGON_BASE__, (url) => fetch(url));

export const {
  fetchLatestVersion,
  fetchChampions,
  fetchVersions,
  itemIconUrl,
  championIconUrl,
  profileIconUrl,
  perkIconUrl,
  spellIconUrl,
} = staticData;

/** Image id of a champion from its display name, used when no static id is known. */
export const championImageName = (name: string) => name.replace(/['\s.]/g, "").replace("Wukong", "MonkeyKing");
