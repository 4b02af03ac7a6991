import { memo, useId, useLayoutEffect, useRef, useState } from "react";
import { errorText } from "../bridge";
import { pushRunePage } from "../lib/commands";
import { confidenceLevel, confidenceWord, groupDigits, pct, plusIfPositive, signed1, winRateGrade } from "../lib/format";
import { KEYSTONE_RUNES, MINOR_RUNES, RUNE_TREES, runeTreeIconUrl, spellIcon, spellName, type RuneInfo } from "../lib/runeData";
import { perkIconUrl } from "../lib/staticData";
import type { RuneRecommendation, SummonerSpellRecommendation } from "../lib/records";
import { cx } from "../lib/classNames";
import { ActionButton } from "../components/ActionButton";
import { Announcer } from "../Announcer";

export const RuneRecommendationCard = memo(function RuneRecommendationCard({
  recommendation: r,
  onApplyRunes,
}: {
  recommendation: RuneRecommendation;
  version?: string;
  onApplyRunes?: () => void;
}) {
  const [open, setOpen] = useState(false);
  const keystone = KEYSTONE_RUNES[r.selections[0]];
  const name = keystone?.name ?? `Rune ${r.selections[0]}`;
  const w = pct(r.winRate);
  return (
    <>
      <button
        className="rune-recommendation"
        title={`${name} - Click for details`}
        aria-label={`Rune Page: ${name}, ${w}% WR`}
        onClick={() => setOpen(true)}
      >
        <span className="rune-keystone">
          <img className="keystone-icon" src={perkIconUrl(keystone?.icon ?? "")} alt={name} />
        </span>
        <span className="rune-trees">
          <img className="tree-icon" src={runeTreeIconUrl(r.primaryStyle)} alt={RUNE_TREES[r.primaryStyle]?.name ?? "Primary"} />
          <img
            className="tree-icon secondary"
            src={runeTreeIconUrl(r.secondaryStyle)}
            alt={RUNE_TREES[r.secondaryStyle]?.name ?? "Secondary"}
          />
        </span>
        <span className="rune-stats">
          <span className="rune-winrate-row">
            <span className={"rune-winrate " + (w >= 52 ? "good" : w >= 48 ? "neutral" : "poor")}>{w}% WR</span>
            {r.isFallback && <span className="rune-fallback">fallback</span>}
          </span>
          <span className="rune-confidence-bar">
            <span className={"confidence-fill " + confidenceLevel(r.confidence, 0.3)} style={{ width: r.confidence * 100 + "%" }} />
          </span>
        </span>
      </button>
      {open && <RunePopover recommendation={r} onClose={() => setOpen(false)} onApply={onApplyRunes} />}
    </>
  );
});

function RuneSlot({ rune }: { rune: RuneInfo | undefined }) {
  return (
    <div className="rune-slot selected">
      <img src={perkIconUrl(rune?.icon ?? "")} alt={rune?.name ?? ""} />
      <span className="rune-name">{rune?.name ?? ""}</span>
    </div>
  );
}

function TreeHeader({ id, fallback }: { id: number; fallback: string }) {
  const tree = RUNE_TREES[id];
  return (
    <div className="tree-header">
      <img className="tree-icon" src={runeTreeIconUrl(id)} alt={tree?.name ?? fallback} />
      <span className="tree-name">{tree?.name ?? fallback}</span>
    </div>
  );
}

export function RunePopover({
  recommendation: r,
  onClose,
  onApply,
}: {
  recommendation: RuneRecommendation;
  onClose: () => void;
  onApply?: () => void;
}) {
  const [applying, setApplying] = useState(false);
  const [applied, setApplied] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const s = r.selections;
  const heading = useId();
  const dialog = useRef<HTMLDialogElement>(null);
  // Modal while shown: the page behind is inert, and closing gives the focus back to the card.
  useLayoutEffect(() => {
    const d = dialog.current!;
    d.showModal();
    return () => d.close();
  }, []);

  // A new page (another one written, not an equal one shown again) offers Apply Runes afresh: an apply still
  // running for a page before ends unseen and unsaid.
  const page = JSON.stringify([r.primaryStyle, r.secondaryStyle, r.selections, r.statShards]);
  const [pageShown, setPageShown] = useState(page);
  if (pageShown !== page) {
    setPageShown(page);
    setApplying(false);
    setApplied(false);
    setError(null);
  }
  // The pages shown so far, counted: an apply's outcome is shown only for the page it was pressed for.
  const round = useRef(0);
  useLayoutEffect(() => {
    round.current++;
  }, [page]);

  const apply = async () => {
    const n = round.current;
    setApplying(true);
    setError(null);
    setApplied(false);
    try {
      await pushRunePage({
        name: "Korvane Runes",
        primaryStyle: r.primaryStyle,
        secondaryStyle: r.secondaryStyle,
        selections: r.selections,
        statShards: r.statShards,
      });
      if (n !== round.current) return;
      setApplied(true);
      onApply?.();
      return "Applied!";
    } catch (err) {
      if (n !== round.current) return;
      const text = errorText(err);
      setError(text);
      return text;
    } finally {
      if (n === round.current) setApplying(false);
    }
  };

  return (
    <dialog
      ref={dialog}
      className="rune-popover-overlay"
      aria-labelledby={heading}
      onClick={onClose}
      // Escape closes the dialog by itself; a late close event of a dialog shown again since is no close.
      onClose={(e) => e.currentTarget.open || onClose()}
    >
      <div className="rune-popover" onClick={(e) => e.stopPropagation()}>
        <div className="popover-header">
          <h3 id={heading}>Rune Page</h3>
          <button className="close-btn" onClick={onClose}>
            x
          </button>
        </div>
        <div className="popover-content">
          <div className="tree-section primary">
            <TreeHeader id={r.primaryStyle} fallback="Primary" />
            <div className="keystone-row">
              <RuneSlot rune={KEYSTONE_RUNES[s[0]]} />
            </div>
            {[1, 2, 3].map((i) => (
              <div key={i} className="minor-row">
                <RuneSlot rune={MINOR_RUNES[s[i]]} />
              </div>
            ))}
          </div>
          <div className="tree-section secondary">
            <TreeHeader id={r.secondaryStyle} fallback="Secondary" />
            {[4, 5].map((i) => (
              <div key={i} className="minor-row">
                <RuneSlot rune={MINOR_RUNES[s[i]]} />
              </div>
            ))}
          </div>
        </div>
        <div className="popover-footer">
          <div className="stats-row">
            <span className="win-rate">{pct(r.winRate)}% WR</span>
            <span className="games">{groupDigits(r.games)} games</span>
            {r.isFallback && <span className="fallback-badge">Role fallback</span>}
          </div>
          <ActionButton className={cx("apply-btn", applied && "success")} refuse={applying || applied} onPress={apply}>
            {applying ? "Applying..." : applied ? "Applied!" : "Apply Runes"}
          </ActionButton>
          {error && <div className="apply-error">{error}</div>}
          {/* Its own status region: the page's one is inert behind the modal dialog, unheard. */}
          <Announcer />
        </div>
      </div>
    </dialog>
  );
}

export const SummonerRecommendationCard = memo(function SummonerRecommendationCard({
  recommendation: r,
  version,
}: {
  recommendation: SummonerSpellRecommendation;
  version: string;
}) {
  const [a, b] = r.spells.map(spellName);
  const d = r.winRate - r.baseline;
  const deltaText = signed1(d * 100) + "%";
  const lines = [
    `${a} + ${b}`,
    `Win Rate: ${pct(r.winRate)}% (${deltaText} vs ${pct(r.baseline)}% champ avg)`,
    `Sample: ${groupDigits(r.games)} games`,
    `Confidence: ${confidenceWord(r.confidence)} (${pct(r.confidence)}%)`,
  ];
  if (r.winRate < r.baseline) lines.push("⚠ Below champion average - consider alternatives");
  return (
    <div className="summoner-recommendation" title={lines.join("\n")}>
      <span className="summoner-label">Summoners:</span>
      <div className="summoner-icons">
        {r.spells.slice(0, 2).map((id, i) => (
          <img key={i} className="summoner-icon" src={spellIcon(id, version)} alt={i ? b : a} />
        ))}
      </div>
      <div className="summoner-stats">
        <div className="summoner-winrate-row">
          <span className={"summoner-winrate " + winRateGrade(r.winRate)}>{pct(r.winRate)}% WR</span>
          {d > 0 && <span className="summoner-delta positive">{plusIfPositive(d)}</span>}
        </div>
        <div className="summoner-confidence-bar">
          <div className={"confidence-fill " + confidenceLevel(r.confidence)} style={{ width: r.confidence * 100 + "%" }} />
        </div>
      </div>
    </div>
  );
});
