import { memo } from "react";
import type { ReactNode } from "react";
import { getConfidenceLevel } from "../lib/itemRules";
import { signed1 } from "../lib/format";
import { cx } from "../lib/classNames";
import { useAfterFrame } from "../lib/useAfterFrame";
import { type Flag, useFlag } from "../lib/flag";

export function GlassPanel({
  children,
  variant = "default",
  padding = "md",
  className = "",
}: {
  children?: ReactNode;
  variant?: "default" | "accent";
  padding?: "sm" | "md" | "lg";
  className?: string;
}) {
  return <div className={cx("glass-panel", variant === "accent" && "accent", "padding-" + padding, className)}>{children}</div>;
}

export function LoadingSpinner({ message }: { message?: string }) {
  return (
    <div className="loading-spinner-container">
      <div className="loading-spinner">
        <div className="spinner-ring" />
        <div className="spinner-ring" />
        <div className="spinner-ring" />
      </div>
      {message && <p className="loading-message">{message}</p>}
    </div>
  );
}

/**
 * The spinner of a request in flight (`busy` on), mounted once the request has lasted longer than a
 * frame: an answer within a frame lays nothing out.
 */
export function PendingSpinner({ busy, message }: { busy: Flag; message: string }) {
  return useAfterFrame(useFlag(busy)) ? <LoadingSpinner message={message} /> : null;
}

export function ConfidenceDots({ confidence, showLabel = false }: { confidence: number; showLabel?: boolean }) {
  const level = getConfidenceLevel(confidence);
  return (
    <div className="confidence-dots">
      {[1, 2, 3, 4, 5].map((n) => (
        <span key={n} className={cx("confidence-dot", n <= level.dots && "filled")} />
      ))}
      {showLabel && <span className="confidence-label">{level.label}</span>}
    </div>
  );
}

export const DamageProfileBar = memo(function DamageProfileBar({
  physical,
  magic,
  true_,
  showLegend = false,
  showPercentages = false,
}: {
  physical: number;
  magic: number;
  true_: number;
  showLegend?: boolean;
  showPercentages?: boolean;
}) {
  const total = physical + magic + true_ || 1;
  const shares = [
    ["physical", (physical / total) * 100, "AD "],
    ["magic", (magic / total) * 100, "AP "],
    ["true", (true_ / total) * 100, "True "],
  ] as const;
  return (
    <div className="damage-profile-bar">
      <div className="damage-bar">
        {shares.map(([kind, share]) =>
          share > 0 ? <div key={kind} className={"damage-segment " + kind} style={{ width: share + "%" }} /> : null,
        )}
      </div>
      {showLegend && (
        <div className="damage-legend">
          {shares.map(([kind, share, text]) =>
            kind !== "true" || share > 0 ? (
              <span key={kind} className="damage-legend-item">
                <span className={"damage-legend-dot " + kind} />
                {text}
                {showPercentages && Math.round(share) + "%"}
              </span>
            ) : null,
          )}
        </div>
      )}
    </div>
  );
});

export const ScoreBanner = memo(function ScoreBanner({ score, confidence, subtitle }: { score: number; confidence: number; subtitle?: string }) {
  return (
    <GlassPanel variant="accent" padding="md">
      <div className="kv-banner">
        <div className="kv-banner-left">
          <span className="kv-banner-score">{signed1(score)}%</span>
          <div className="kv-banner-label">
            <span className="kv-banner-title">KV Score</span>
            {subtitle && <span className="kv-banner-subtitle">{subtitle}</span>}
          </div>
        </div>
        <div className="kv-banner-right">
          <ConfidenceDots confidence={confidence} showLabel />
        </div>
      </div>
    </GlassPanel>
  );
});
