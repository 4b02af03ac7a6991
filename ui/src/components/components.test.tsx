import { describe, expect, it } from "vitest";
import { render, screen } from "@testing-library/react";
import { BuildPath } from "./BuildPath";
import { ConfidenceDots, DamageProfileBar, GlassPanel, ScoreBanner } from "./shared";
import { PhaseIndicator } from "../header/ModeToggle";
import { useMode } from "../mode";

const classes = (el: Element) => [...el.classList];

describe("shared components", () => {
  it("a default panel has exactly its two classes", () => {
    const { container } = render(<GlassPanel>x</GlassPanel>);
    expect(classes(container.firstElementChild!)).toEqual(["glass-panel", "padding-md"]);
    const accent = render(<GlassPanel variant="accent" padding="lg" className="postgame-container" />);
    expect(classes(accent.container.firstElementChild!)).toEqual(["glass-panel", "accent", "padding-lg", "postgame-container"]);
  });

  it.each([
    [0, "+0.0%"],
    [-2.36, "-2.4%"],
    [6.1, "+6.1%"],
  ])("score banner shows %s as %s", (score, shown) => {
    const { container } = render(<ScoreBanner score={score} confidence={0.45} subtitle="Your edge vs this comp" />);
    expect(container.querySelector(".kv-banner-score")!.textContent).toBe(shown);
    expect(container.querySelector(".confidence-label")!.textContent).toBe("Medium");
  });

  it("confidence dots fill by level", () => {
    const { container } = render(<ConfidenceDots confidence={0.6} />);
    expect(container.querySelectorAll(".confidence-dot.filled")).toHaveLength(4);
    expect(container.querySelector(".confidence-label")).toBeNull();
  });

  it("an all-zero damage bar is empty and its legend has no True entry", () => {
    const { container } = render(<DamageProfileBar physical={0} magic={0} true_={0} showLegend showPercentages />);
    expect(container.querySelectorAll(".damage-segment")).toHaveLength(0);
    expect([...container.querySelectorAll(".damage-legend-item")].map((e) => e.textContent)).toEqual(["AD 0%", "AP 0%"]);
  });

  it("damage shares take the widths of their part of the sum", () => {
    const { container } = render(<DamageProfileBar physical={0.55} magic={0.4} true_={0.05} showLegend />);
    const widths = [...container.querySelectorAll<HTMLElement>(".damage-segment")].map((e) => parseFloat(e.style.width));
    expect(widths.map(Math.round)).toEqual([55, 40, 5]);
    expect(container.querySelector(".damage-legend")!.textContent).toBe("AD AP True ");
  });

  it("phase indicator marks the dots before the current one complete", () => {
    const { container } = render(<PhaseIndicator currentPhase={2} />);
    expect([...container.querySelectorAll(".phase-dot")].map((d) => classes(d).slice(1).join(" "))).toEqual(["complete", "complete", "active", ""]);
    expect(container.querySelector(".phase-label")!.textContent).toBe("PICKS 2");
  });

  it("useMode outside its provider throws", () => {
    const Probe = () => <>{useMode().mode}</>;
    expect(() => render(<Probe />)).toThrow("useMode must be used within ModeProvider");
  });
});

describe("BuildPath", () => {
  const lookup = new Map([[3031, { id: 3031, name: "Infinity Edge" }]]) as never;

  it("always shows six slots, icons for items and placeholders for the rest", () => {
    const { container } = render(<BuildPath items={[3031, 3094, 3072]} size="small" ddragonVersion="15.1.1" itemLookup={lookup} />);
    expect(container.querySelectorAll(".build-slot")).toHaveLength(6);
    const icons = container.querySelectorAll("img.build-slot-icon");
    expect(icons).toHaveLength(3);
    expect(icons[0].getAttribute("width")).toBe("24");
    expect(icons[0].getAttribute("alt")).toBe("Infinity Edge");
    expect(icons[1].getAttribute("alt")).toBe("Item 3094");
    expect(container.querySelectorAll(".build-slot-empty")).toHaveLength(3);
    expect(container.querySelectorAll(".build-slot")[5].getAttribute("title")).toBe("Item 0");
  });

  it("cuts after six, marks completed, current and deviated slots", () => {
    const { container } = render(
      <BuildPath
        items={[1, 2, 3, 4, 5, 6, 7, 8]}
        size="medium"
        ddragonVersion="1"
        itemLookup={lookup}
        completedSlots={new Set([0])}
        currentSlot={1}
        comparisonItems={[1, 9, 0, 8]}
        deviations={new Map([[3, "late"]])}
      />,
    );
    const slots = [...container.querySelectorAll(".build-slot")];
    expect(container.querySelectorAll("img")).toHaveLength(6);
    expect(slots.map((s) => classes(s).slice(1).join(" "))).toEqual(["completed", "current deviated", "", "deviated", "", ""]);
    // A deviation without a kind gets the border but no sign.
    expect(slots[1].querySelector(".build-slot-deviation")).toBeNull();
    expect(slots[3].querySelector(".build-slot-deviation")!.textContent).toBe("↓");
    expect(slots[0].querySelector(".build-slot-check")!.textContent).toBe("✓");
    expect(screen.getAllByRole("img")[0].getAttribute("width")).toBe("36");
  });
});
