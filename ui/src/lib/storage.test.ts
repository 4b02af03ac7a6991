import { beforeEach, describe, expect, it, vi } from "vitest";
import { createRecommendationStorage, MAX_AGE_MS, STORAGE_KEY } from "./recommendationStorage";
import { createStaticData } from "./staticData";
import type { MlRecommendation } from "./records";

const rec = { recommendations: [{ itemId: 3031 }] } as MlRecommendation;
const record = { timestamp: 1, championId: 21, role: "BOTTOM", enemies: ["Darius"], recommendation: rec };

describe("recommendation storage", () => {
  let now = 1_000_000;
  const store = createRecommendationStorage(() => localStorage, () => now);
  beforeEach(() => {
    now = 1_000_000;
    localStorage.clear();
  });

  it("stores and returns the record until it is older than a day", () => {
    store.storeRecommendation(21, "BOTTOM", ["Darius", "999"], rec);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEY)!)).toEqual({
      timestamp: 1_000_000,
      championId: 21,
      role: "BOTTOM",
      enemies: ["Darius", "999"],
      recommendation: rec,
    });
    now += MAX_AGE_MS;
    expect(store.getStoredRecommendation()?.championId).toBe(21);
    now += 1;
    expect(store.getStoredRecommendation()).toBeNull();
    expect(localStorage.getItem(STORAGE_KEY)).toBeNull();
  });

  it.each([
    ["not JSON", "{oops"],
    ["JSON null", "null"],
    ["a number", "42"],
    ["no timestamp", JSON.stringify({ recommendation: rec })],
    ["a text timestamp", JSON.stringify({ timestamp: "1", recommendation: rec })],
    ["no recommendation list", JSON.stringify({ timestamp: 1, recommendation: {} })],
    ["a null entry", JSON.stringify({ ...record, recommendation: { recommendations: [{ itemId: 3031 }, null] } })],
    ["a number entry", JSON.stringify({ ...record, recommendation: { recommendations: [3031] } })],
    ["an entry without an item id", JSON.stringify({ ...record, recommendation: { recommendations: [{ winRate: 0.5 }] } })],
    ["a text item id", JSON.stringify({ ...record, recommendation: { recommendations: [{ itemId: "3031" }] } })],
    ["no champion id", JSON.stringify({ ...record, championId: undefined })],
    ["a role that is not text", JSON.stringify({ ...record, role: { TOP: 1 } })],
    ["an enemy that is not text", JSON.stringify({ ...record, enemies: [null] })],
  ])("treats %s as unreadable and keeps it", (_n, text) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.setItem(STORAGE_KEY, text);
    expect(store.getStoredRecommendation()).toBeNull();
    expect(warn).toHaveBeenCalledWith("[recommendationStorage] Failed to retrieve recommendation:", expect.anything());
    expect(localStorage.getItem(STORAGE_KEY)).toBe(text);
  });

  it("warns when the write fails", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const full = { setItem: () => { throw new Error("quota"); } } as unknown as Storage;
    createRecommendationStorage(() => full).storeRecommendation(1, "TOP", [], rec);
    expect(warn).toHaveBeenCalledWith("[recommendationStorage] Failed to store recommendation:", expect.any(Error));
  });
});

describe("static data", () => {
  const champFile = {
    data: {
      MissFortune: { id: "MissFortune", key: "21", name: "Miss Fortune" },
      Kaisa: { id: "Kaisa", key: "145", name: "Kai'Sa" },
      Chogath: { id: "Chogath", key: "31", name: "Cho'Gath" },
      Aatrox: { id: "Aatrox", key: "266", name: "Aatrox" },
    },
  };
  function fakeFetch(routes: Record<string, unknown>) {
    return vi.fn(async (url: string) => {
      if (!(url in routes)) throw new TypeError("Failed to fetch");
      return { json: async () => routes[url] };
    });
  }

  it("reads the newest champion list once, sorted by name", async () => {
    const f = fakeFetch({ "B/api/versions.json": ["15.1.1", "15.0.1"], "B/cdn/15.1.1/data/en_US/champion.json": champFile });
    const sd = createStaticData("B", f);
    const list = await sd.fetchChampions();
    expect(list.map((c) => c.name)).toEqual(["Aatrox", "Cho'Gath", "Kai'Sa", "Miss Fortune"]);
    expect(list[2]).toEqual({ id: "Kaisa", key: 145, name: "Kai'Sa" });
    await sd.fetchChampions();
    expect(f).toHaveBeenCalledTimes(2);
  });

  it("asks again after a failure, and does not cache an empty version", async () => {
    const routes: Record<string, unknown> = { "B/api/versions.json": [] };
    const f = fakeFetch(routes);
    const sd = createStaticData("B", f);
    await expect(sd.fetchLatestVersion()).resolves.toBeUndefined();
    await expect(sd.fetchChampions()).rejects.toThrow();
    routes["B/api/versions.json"] = ["15.2.1"];
    routes["B/cdn/15.2.1/data/en_US/champion.json"] = { nodata: true };
    await expect(sd.fetchChampions()).rejects.toThrow();
    routes["B/cdn/15.2.1/data/en_US/champion.json"] = champFile;
    await expect(sd.fetchChampions()).resolves.toHaveLength(4);
  });

  it.each([
    [createStaticData("B", fakeFetch({})).itemIconUrl(0, "1"), ""],
    [createStaticData("B", fakeFetch({})).itemIconUrl(3031, "15.1.1"), "B/cdn/15.1.1/img/item/3031.png"],
    [createStaticData("B", fakeFetch({})).championIconUrl("Kaisa", "15.1.1"), "B/cdn/15.1.1/img/champion/Kaisa.png"],
    [createStaticData("B", fakeFetch({})).perkIconUrl(""), "B/cdn/img/perk-images/Styles/.png"],
  ])("address %s", (got, want) => {
    expect(got).toBe(want);
  });
});
