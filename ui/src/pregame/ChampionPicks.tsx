import { useEffect, useRef, useState } from "react";
import type { ChampionInfo } from "../lib/types";
import { matchChampions } from "../lib/pregameLogic";
import { championIconUrl, championImageName } from "../lib/staticData";
import { cx } from "../lib/classNames";

export function ChampionSearch({
  label,
  champions,
  value,
  onChange,
  disabled = false,
  compact = false,
}: {
  label: string;
  champions: ChampionInfo[];
  value: ChampionInfo | null;
  onChange: (c: ChampionInfo | null) => void;
  disabled?: boolean;
  compact?: boolean;
}) {
  const [query, setQuery] = useState("");
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const close = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, []);

  const matches = matchChampions(champions, query);
  const choose = (c: ChampionInfo | null) => {
    onChange(c);
    setQuery("");
    setOpen(false);
  };

  return (
    <div className={cx("champion-select", compact && "compact")} ref={root}>
      {label && <label className="champion-select-label">{label}</label>}
      {value ? (
        <div className="champion-select-selected">
          <span>{value.name}</span>
          {!disabled && (
            <button className="champion-select-clear" onClick={() => choose(null)}>
              ×
            </button>
          )}
        </div>
      ) : (
        <input
          className="champion-select-input"
          placeholder="Search champion..."
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="off"
          spellCheck={false}
          disabled={disabled}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          onFocus={() => setOpen(true)}
        />
      )}
      {open && !value && matches.length > 0 && (
        <div className="champion-select-dropdown">
          {matches.slice(0, 10).map((c) => (
            <div key={c.id} className="champion-select-option" onClick={() => choose(c)}>
              {c.name}
            </div>
          ))}
          {matches.length > 10 && <div className="champion-select-more">+{matches.length - 10} more...</div>}
        </div>
      )}
    </div>
  );
}

export function ChampionSlot({
  champion,
  role,
  isYou = false,
  isPicking = false,
  ddragonVersion,
}: {
  champion: { id: string; name: string } | null;
  role?: string;
  isYou?: boolean;
  isPicking?: boolean;
  ddragonVersion: string;
}) {
  return (
    <div className={cx("champion-slot", !champion && "empty", isYou && "you", isPicking && "picking")}>
      {champion ? (
        <img
          className="champion-slot-icon"
          src={championIconUrl(champion.id || championImageName(champion.name), ddragonVersion)}
          alt={champion.name}
        />
      ) : (
        <div className="champion-slot-icon empty">?</div>
      )}
      <div className="champion-slot-info">
        <div className="champion-slot-name">{champion ? champion.name : "Picking..."}</div>
        {role && <div className="champion-slot-role">{role}</div>}
      </div>
      {isYou && <span className="you-badge">YOU</span>}
    </div>
  );
}
