import { useEffect, useRef, useState } from "react";
import { checkLcuAvailable, connectToLcu } from "../lib/commands";
import { cx } from "../components/shared";

export const LCU_CHECK_INTERVAL_MS = 5000;
export type SourceMode = "manual" | "lcu";

export function LcuStatus({ currentMode, onModeChange }: { currentMode: SourceMode; onModeChange: (m: SourceMode) => void }) {
  const [connected, setConnected] = useState(false);
  const userChose = useRef(false);

  useEffect(() => {
    let live = true;
    const check = async () => {
      try {
        if (!(await checkLcuAvailable())) {
          if (live) setConnected(false);
          return;
        }
        const status = await connectToLcu();
        if (!live) return;
        setConnected(status.connected);
        if (status.connected && currentMode === "manual" && !userChose.current) onModeChange("lcu");
      } catch (err) {
        console.error("Status check failed:", err);
        if (live) setConnected(false);
      }
    };
    check();
    const timer = setInterval(check, LCU_CHECK_INTERVAL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [currentMode, onModeChange]);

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
