import { useCallback, useEffect, useRef } from "react";
import { checkLcuAvailable, connectToLcu } from "../lib/commands";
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

  const round = useCallback(async () => {
    const found = await run(
      async () => (await checkLcuAvailable()) && (await connectToLcu()).connected,
      (err) => {
        console.error("Status check failed:", err);
        return { value: false };
      },
    );
    const { currentMode, onModeChange } = latest.current;
    if (found && currentMode === "manual" && !userChose.current) onModeChange("lcu");
  }, [run]);
  const check = useOneAtATime(round);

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
