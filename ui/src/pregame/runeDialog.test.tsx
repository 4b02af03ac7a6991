import { StrictMode } from "react";
import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { RuneRecommendationCard } from "./RuneCards";
import type { RuneRecommendation } from "../lib/records";

const runes: RuneRecommendation = {
  primaryStyle: 8000,
  secondaryStyle: 8400,
  selections: [8010, 9111, 9104, 8299, 8444, 8242],
  statShards: [],
  winRate: 0.515,
  games: 10,
  confidence: 0.35,
  isFallback: false,
};

describe("rune dialog", () => {
  it("stays open where effects run twice on mount (shown, closed, shown again); the platform's close closes it", async () => {
    render(
      <StrictMode>
        <RuneRecommendationCard recommendation={runes} />
      </StrictMode>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Rune Page: Conqueror, 52% WR" }));
    // The first close's event comes a task later, to a dialog already shown again.
    await act(() => new Promise((r) => setTimeout(r, 10)));
    expect(document.querySelector("dialog")?.open).toBe(true);
    // As Escape does.
    act(() => document.querySelector("dialog")!.close());
    await waitFor(() => expect(document.querySelector("dialog")).toBeNull());
  });
});
