import type { DisplayMode } from "../mode";
import { cx } from "../lib/classNames";

export function ModeToggle({ mode, onChange }: { mode: DisplayMode; onChange: (m: DisplayMode) => void }) {
  return (
    <div className="mode-toggle-container">
      {(["win", "why"] as const).map((m) => (
        <button
          key={m}
          type="button"
          aria-pressed={mode === m}
          className={cx("mode-toggle-option", mode === m && "active")}
          onClick={() => onChange(m)}
        >
          {m === "win" ? "Win" : "Why"}
        </button>
      ))}
    </div>
  );
}

const PHASE_LABELS = ["BANS", "PICKS 1", "PICKS 2", "PICKS 3"];

export function PhaseIndicator({ currentPhase }: { currentPhase: number }) {
  return (
    <div className="phase-indicator">
      <div className="phase-dots">
        {PHASE_LABELS.map((_, i) => (
          <span key={i} className={cx("phase-dot", i === currentPhase && "active", i < currentPhase && "complete")} />
        ))}
      </div>
      <span className="phase-label">{PHASE_LABELS[currentPhase]}</span>
    </div>
  );
}
