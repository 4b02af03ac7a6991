import { useEffect, useRef, useState } from "react";
import { checkLcuAvailable, connectToLcu } from "../lib/commands";
import { cx } from "../components/shared";
import { oneAtATime } from "../lib/polling";
import { useMounted } from "../lib/useMounted";

export const LCU_CHECK_INTERVAL_MS = 5000;
export type SourceMode = "manual" | "lcu";

export function LcuStatus({ currentMode, onModeChange }: { currentMode: SourceMode; onModeChange: (m: SourceMode) => void }) {
  const [connected, setConnected] = useState(false);
  const userChose = useRef(false);
  const mounted = useMounted();
  // A round may outlive a mode change; its answer is read against the mode in force when it arrives.
  const latest = useRef({ currentMode, onModeChange });

  const [check] = useState(() =>
    oneAtATime(async () => {
      try {
        if (!(await checkLcuAvailable())) {
          if (mounted.current) setConnected(false);
          return;
        }
        const status = await connectToLcu();
        if (!mounted.current) return;
        setConnected(status.connected);
        const { currentMode, onModeChange } = latest.current;
        if (status.connected && currentMode === "manual" && !userChose.current) onModeChange("lcu");
      } catch (err) {
        console.error("Status check failed:", err);
        if (mounted.current) setConnected(false);
      }
    }),
  );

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
        <button className={cx(currentMode === "lcu" && "active")} disabled={!connected} onClick={() => choose("lcu")}>
          LCU Mode
        </button>
        <button className={cx(currentMode === "manual" && "active")} onClick={() => choose("manual")}>
          Manual Mode
        </button>
      </div>
    </div>
  );
}
