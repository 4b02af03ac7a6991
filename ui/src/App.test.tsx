import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { App } from "./App";
import { ModeProvider } from "./ModeProvider";
import { fakeBridge } from "./test-bridge";

const champion = (id: string, key: string, name: string) => ({ id, key, name });

describe("App start-up", () => {
  it("applies the default picks the champion list allows, and reads the newest version", async () => {
    const data = {
      Darius: champion("Darius", "122", "Darius"),
      LeeSin: champion("LeeSin", "64", "Lee Sin"),
      Jinx: champion("Jinx", "222", "Jinx"),
    };
    const fetch = vi.fn(async (url: string) => ({
      json: async () => (url.endsWith("/api/versions.json") ? ["15.2.1"] : { data }),
    }));
    vi.stubGlobal("fetch", fetch);
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const bridge = fakeBridge({
      check_lcu_available: { value: false },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 5, ddragon_version: null } },
      get_all_items: { value: [] },
    });
    const { container } = render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    // The sync banner shows until the item count is known.
    expect(container.querySelector(".sync-banner-text")!.textContent).toBe("No items loaded");
    await act(async () => {});
    expect(bridge.calls.map((c) => c.cmd)).toEqual(["check_lcu_available", "check_live_game", "get_data_status", "get_all_items"]);
    expect(log).toHaveBeenCalledWith("[Startup] check_live_game result:", false);
    expect(container.querySelector(".sync-banner")).toBeNull();
    // No MissFortune: no own pick, yet the role becomes BOTTOM; missing enemies stay empty.
    expect(container.querySelector(".ally-panel .champion-slot")).toBeNull();
    expect((container.querySelector(".role-select select") as HTMLSelectElement).value).toBe("BOTTOM");
    expect([...container.querySelectorAll(".enemy-panel .champion-select")].map((e) => e.querySelector(".champion-select-selected span")?.textContent ?? null)).toEqual([
      "Darius",
      "Lee Sin",
      null,
      "Jinx",
      null,
    ]);
    expect((container.querySelector(".generate-btn") as HTMLButtonElement).disabled).toBe(true);
    expect(fetch.mock.calls.map((c) => c[0]).filter((u) => u.endsWith("versions.json"))).toHaveLength(2);
    vi.unstubAllGlobals();
  });
});

describe("App item lookup", () => {
  it("is loaded again after a sync, failing with the start-up text", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => ({ json: async () => ({ data: {} }) })));
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const bridge = fakeBridge({
      check_lcu_available: { value: false },
      check_live_game: { value: false },
      get_data_status: { value: { item_count: 0, ddragon_version: null } },
      get_all_items: { value: [] },
      sync_items_meraki: { value: 310 },
    });
    render(
      <ModeProvider>
        <App />
      </ModeProvider>,
    );
    await act(async () => {});
    bridge.table.get_all_items = { error: "database is locked" };
    const before = bridge.calls.length;
    await act(async () => fireEvent.click(screen.getByText("Sync Items")));
    expect(bridge.calls.slice(before).map((c) => c.cmd)).toEqual(["sync_items_meraki", "get_data_status", "get_all_items"]);
    expect(error).toHaveBeenCalledWith("Failed to load items:", "database is locked");
    vi.unstubAllGlobals();
  });
});
