import { type KeyboardEvent, memo, useEffect, useId, useRef, useState } from "react";
import type { ChampionInfo } from "../lib/types";
import { pickerOptions } from "../lib/pregameLogic";
import { championIconUrl, championImageName } from "../lib/staticData";
import { cx } from "../lib/classNames";
import { announce } from "../lib/announce";

export function ChampionSearch({
  label,
  accessibleName,
  champions,
  value,
  onChange,
  disabled = false,
  compact = false,
}: {
  label: string;
  /** The slot's name for assistive technology when there is no label. */
  accessibleName?: string;
  champions: ChampionInfo[];
  value: ChampionInfo | null;
  onChange: (c: ChampionInfo | null) => void;
  disabled?: boolean;
  compact?: boolean;
}) {
  const [query, setQuery] = useState("");
  const [open, setOpen] = useState(false);
  // The option the arrows moved the highlight to; null while it follows the best match.
  const [moved, setMoved] = useState<number | null>(null);
  const root = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const clear = useRef<HTMLButtonElement>(null);
  // Set by a pick or a clear from this picker, so that the focus stays in the slot once it has rendered; that
  // focus opens no list, which would cover the next slot.
  const refocus = useRef(false);
  const quietFocus = useRef(false);
  const id = useId();
  const name = label || accessibleName;

  useEffect(() => {
    const close = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) {
        setOpen(false);
        setMoved(null);
      }
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, []);

  const { options, best, more } = pickerOptions(champions, query);
  const listShown = open && !value && options.length > 0;
  const noMatch = open && !value && !!query && !options.length;
  const active = moved !== null && moved < options.length ? moved : best;
  const optionId = (i: number) => id + i;
  // Said each time it appears; it also describes the input while shown.
  useEffect(() => {
    if (noMatch) announce("No champion matches");
  }, [noMatch]);
  const show = (on: boolean) => {
    setOpen(on);
    setMoved(null);
  };

  const choose = (c: ChampionInfo | null) => {
    refocus.current = true;
    onChange(c);
    setQuery("");
    show(false);
  };

  useEffect(() => {
    if (!refocus.current) return;
    refocus.current = false;
    quietFocus.current = true;
    (clear.current ?? input.current)?.focus();
    quietFocus.current = false;
  }, [value]);

  // Scrolls the list alone, never the page, to the highlighted option.
  useEffect(() => {
    const box = list.current;
    const option = box?.querySelectorAll<HTMLElement>('[role="option"]')[active];
    if (!box || !option) return;
    if (option.offsetTop < box.scrollTop) box.scrollTop = option.offsetTop;
    else if (option.offsetTop + option.offsetHeight > box.scrollTop + box.clientHeight)
      box.scrollTop = option.offsetTop + option.offsetHeight - box.clientHeight;
  }, [active, listShown, query]);

  // The arrows open the list, then move the highlight round it; Enter picks the highlighted option; Tab closes the list.
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    // Keys an input method takes are its own (code 229 where the engine sends its last key after the composition ends).
    if (e.nativeEvent.isComposing || e.keyCode === 229) return;
    if (e.key === "Tab") {
      show(false);
      return;
    }
    const arrow = e.key === "ArrowDown" ? 1 : e.key === "ArrowUp" ? -1 : 0;
    if (arrow && !listShown) show(true);
    else if (arrow) setMoved(arrow > 0 ? (active + 1) % options.length : (active > 0 ? active : options.length) - 1);
    else if (listShown && e.key === "Enter" && active >= 0) choose(options[active]);
    else if (listShown && e.key === "Escape") show(false);
    else return;
    e.preventDefault();
  };

  return (
    <div className={cx("champion-select", compact && "compact")} ref={root}>
      {label && (
        <label className="champion-select-label" htmlFor={id + "input"}>
          {label}
        </label>
      )}
      {value ? (
        <div className="champion-select-selected">
          <span>{value.name}</span>
          {!disabled && (
            <button
              ref={clear}
              className="champion-select-clear"
              aria-label={name ? `Clear ${name}: ${value.name}` : `Clear ${value.name}`}
              onClick={() => choose(null)}
            >
              ×
            </button>
          )}
        </div>
      ) : (
        <input
          ref={input}
          id={id + "input"}
          className="champion-select-input"
          placeholder="Search champion..."
          aria-label={label ? undefined : accessibleName}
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
          aria-describedby={noMatch ? id + "none" : undefined}
          aria-activedescendant={listShown && active >= 0 ? optionId(active) : undefined}
          onChange={(e) => {
            setQuery(e.target.value);
            show(true);
          }}
          onFocus={() => quietFocus.current || setOpen(true)}
          onMouseDown={() => setOpen(true)}
          onKeyDown={onKeyDown}
        />
      )}
      {listShown && (
        <div className="champion-select-dropdown" ref={list}>
          <div role="listbox" id={id} aria-label={name ? `Champions for ${name}` : "Champions"}>
            {options.map((c, i) => (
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
          {more > 0 && <div className="champion-select-more">+{more} more...</div>}
        </div>
      )}
      {noMatch && (
        <div className="champion-select-dropdown">
          <div className="champion-select-none" id={id + "none"}>
            No champion matches
          </div>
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
