import { describe, expect, it, vi } from "vitest";
import { act, render } from "@testing-library/react";
import { PostGameAnalysis, PostGameScreen } from "./PostGameScreen";
import { fakeBridge } from "../test-bridge";
import type { LastMatch, MlRecommendation } from "../lib/records";

const match = (over: Partial<LastMatch> = {}): LastMatch => ({
  gameId: 1,
  gameCreation: 0,
  gameDuration: 59,
  win: false,
  championId: 5,
  kills: 5,
  deaths: 3,
  assists: 7,
  totalDamageDealt: 12000,
  goldEarned: 9000,
  items: [],
  enemyTeam: [],
  ...over,
});
const rec = (...ids: number[]) => ({ recommendations: ids.map((itemId) => ({ itemId })) }) as MlRecommendation;
const texts = (c: Element, sel: string) => [...c.querySelectorAll(sel)].map((e) => e.textContent);

describe("post-game analysis", () => {
  it.each([
    ["one deviation", [3001, 3002], [3002, 0, 0], "Match: 1/2 items | 1 adaptation", ["50%", "4.0", "9.0k", "1"], ["ok", "", "", "good"]],
    ["nothing recommended", [], [3001], "Match: 0/0 items | 1 adaptation", ["0%", "4.0", "9.0k", "1"], ["poor", "", "", "good"]],
    ["all as planned", [3001], [3001], "Match: 1/1 items", ["100%", "4.0", "9.0k", "0"], ["good", "", "", "good"]],
  ])("%s", (_n, recommended, items, summary, values, grades) => {
    const { container } = render(<PostGameAnalysis recommendation={rec(...recommended)} match={match({ items })} ddragonVersion="1" itemLookup={new Map()} />);
    expect(texts(container, ".match-summary")).toEqual([summary]);
    expect(texts(container, ".metric-value")).toEqual(values);
    expect([...container.querySelectorAll(".metric-value")].map((e) => e.className.replace("metric-value", "").trim())).toEqual(grades);
    expect(texts(container, ".result-badge")).toEqual(["DEFEAT"]);
    expect(texts(container, ".stat-item")[0]).toBe("0:59");
  });

  it("names a swap with nothing recommended at its place plainly", () => {
    const { container } = render(
      <PostGameAnalysis recommendation={rec(3001)} match={match({ items: [3001, 3999], deaths: 0 })} ddragonVersion="1" itemLookup={new Map()} />,
    );
    expect(texts(container, ".adaptation-text")).toEqual(["Built Item 3999 (not in recommended build)"]);
    expect(texts(container, ".adaptation-text strong")).toEqual(["Item 3999"]);
    expect(texts(container, ".metric-value")[1]).toBe("Perfect");
  });
});

describe("post-game screen", () => {
  it.each([
    ["a rejection", { error: "Not connected to League Client" }, ".postgame-error .error-message", "Not connected to League Client"],
    ["no stored build", { value: match() }, ".empty-title", "No Pre-Game Build Available"],
  ])("shows %s", async (_n, answer, sel, shown) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    fakeBridge({ get_last_match: answer });
    const container = document.body.appendChild(document.createElement("div"));
    const changes = new MutationObserver(() => {});
    changes.observe(container, { childList: true, subtree: true });
    render(<PostGameScreen ddragonVersion="1" itemLookup={new Map()} championLookup={new Map()} />, { container });
    // The first commit shows the spinner already: the request's start changes nothing on screen.
    expect(changes.takeRecords()).toHaveLength(1);
    expect(texts(container, ".loading-message")).toEqual(["Loading post-game analysis..."]);
    await act(async () => {});
    expect(texts(container, sel)).toEqual([shown]);
  });
});
