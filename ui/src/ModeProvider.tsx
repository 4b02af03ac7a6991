import { useMemo, useState, type ReactNode } from "react";
import { ModeContext, type DisplayMode } from "./mode";

export function ModeProvider({ children }: { children: ReactNode }) {
  const [mode, setMode] = useState<DisplayMode>("win");
  const value = useMemo(() => ({ mode, setMode, isWhyMode: mode === "why" }), [mode]);
  return <ModeContext.Provider value={value}>{children}</ModeContext.Provider>;
}
