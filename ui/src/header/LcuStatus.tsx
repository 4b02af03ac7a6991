import { useCallback, useEffect, useLayoutEffect, useRef } from "react";
import { checkLcuAvailable, connectToLcu } from "../lib/commands";
import { announce } from "../lib/announce";
import { cx } from "../lib/classNames";
import { useOneAtATime } from "../lib/polling";
import { useAsync } from "../lib/useAsync";

export const LCU_CHECK_INTERVAL_MS = 5000;
export type SourceMode = "manual" | "lcu";

export function LcuStatus({ currentMode, onModeChange }: { currentMode: SourceMode; onModeChange: (m: SourceMode) => void }) {
  const { value: connected, run } = useAsync(false);
  const userChose = useRef(false);
  // A round may outlive a mode change; its answer is read against the mode in force when it arrives.
  const latest = useRef({ currentMode, onModeChange });
  // The switch the client makes is said (but the one of the check at start-up); a focus lost with the manual
  // picks goes to "LCU Mode". With nothing in the page focused before the switch, none is given.
  const switched = useRef<{ say: boolean; hadFocus: boolean } | null>(null);
  const rounds = useRef(0);
  const lcuButton = useRef<HTMLButtonElement>(null);

  const round = useCallback(async () => {
    const first = rounds.current++ === 0;
    const found = await run(
      async () => (await checkLcuAvailable()) && (await connectToLcu()).connected,
      (err) => {
        console.error("Status check failed:", err);
        return { value: false };
      },
    );
    const { currentMode, onModeChange } = latest.current;
    if (found && currentMode === "manual" && !userChose.current) {
      switched.current = { say: !first, hadFocus: document.activeElement !== document.body };
      onModeChange("lcu");
    }
  }, [run]);
  const check = useOneAtATime(round);

  useLayoutEffect(() => {
    const s = switched.current;
    if (!s || currentMode !== "lcu") return;
    switched.current = null;
    if (s.say) announce("LCU Mode: picks from the League client");
    if (s.hadFocus && document.activeElement === document.body) lcuButton.current?.focus();
  }, [currentMode]);

  useEffect(() => {
    latest.current = { currentMode, onModeChange };
    check();
    const timer = setInterval(check, LCU_CHECK_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [currentMode, onModeChange, check]);

  const choose = (m: SourceMode) => {
    userChose.current = true;
    onModeChange(m);
  };

  return (
    <div className="lcu-status">
      <div className="status-indicators">
        <span className={cx("status-badge", connected ? "connected" : "disconnected")}>
          {connected ? "LCU Connected" : "LCU Not Found"}
        </span>
      </div>
      <div className="mode-toggle">
        <button
          ref={lcuButton}
          className={cx(currentMode === "lcu" && "active")}
          aria-pressed={currentMode === "lcu"}
          disabled={!connected}
          onClick={() => choose("lcu")}
        >
          LCU Mode
        </button>
        <button className={cx(currentMode === "manual" && "active")} aria-pressed={currentMode === "manual"} onClick={() => choose("manual")}>
          Manual Mode
        </button>
      </div>
    </div>
  );
}
