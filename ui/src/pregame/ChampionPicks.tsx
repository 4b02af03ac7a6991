import { type KeyboardEvent, memo, useEffect, useId, useRef, useState } from "react";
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
  // The keyboard's highlighted option, an index into the shown matches; -1 for none.
  const [active, setActive] = useState(-1);
  const root = useRef<HTMLDivElement>(null);
  const id = useId();

  useEffect(() => {
    const close = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) {
        setOpen(false);
        setActive(-1);
      }
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, []);

  const matches = matchChampions(champions, query);
  const shown = matches.slice(0, 10);
  const listShown = open && !value && matches.length > 0;
  const optionId = (i: number) => id + i;
  const show = (on: boolean) => {
    setOpen(on);
    setActive(-1);
  };

  const choose = (c: ChampionInfo | null) => {
    onChange(c);
    setQuery("");
    show(false);
  };

  // The arrows open the list, then move the highlight round it; Enter picks the highlighted option or the first.
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const arrow = e.key === "ArrowDown" ? 1 : e.key === "ArrowUp" ? -1 : 0;
    if (arrow && !listShown) setOpen(true);
    else if (arrow) {
      const next = arrow > 0 ? (active + 1) % shown.length : (active > 0 ? active : shown.length) - 1;
      setActive(next);
      document.getElementById(optionId(next))?.scrollIntoView?.({ block: "nearest" });
    } else if (listShown && e.key === "Enter") choose(shown[active] ?? shown[0]);
    else if (listShown && e.key === "Escape") show(false);
    else return;
    e.preventDefault();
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
          role="combobox"
          aria-autocomplete="list"
          aria-expanded={listShown}
          aria-controls={id}
          aria-activedescendant={listShown && active >= 0 ? optionId(active) : undefined}
          onChange={(e) => {
            setQuery(e.target.value);
            show(true);
          }}
          onFocus={() => setOpen(true)}
          onKeyDown={onKeyDown}
        />
      )}
      {listShown && (
        <div className="champion-select-dropdown">
          <div role="listbox" id={id}>
            {shown.map((c, i) => (
              <div
                key={c.id}
                id={optionId(i)}
                role="option"
                aria-selected={i === active}
                className={cx("champion-select-option", i === active && "active")}
                onClick={() => choose(c)}
              >
                {c.name}
              </div>
            ))}
          </div>
          {matches.length > 10 && <div className="champion-select-more">+{matches.length - 10} more...</div>}
        </div>
      )}
    </div>
  );
}

export const ChampionSlot = memo(function ChampionSlot({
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
});
