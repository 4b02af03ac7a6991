import { createContext, useContext, useMemo, useState, type ReactNode } from "react";

export type DisplayMode = "win" | "why";

interface ModeContextValue {
  mode: DisplayMode;
  setMode: (mode: DisplayMode) => void;
  isWhyMode: boolean;
}

const ModeContext = createContext<ModeContextValue | null>(null);

export function ModeProvider({ children }: { children: ReactNode }) {
  const [mode, setMode] = useState<DisplayMode>("win");
  const value = useMemo(() => ({ mode, setMode, isWhyMode: mode === "why" }), [mode]);
  return <ModeContext.Provider value={value}>{children}</ModeContext.Provider>;
}

export function useMode(): ModeContextValue {
  const value = useContext(ModeContext);
  if (!value) throw new Error("useMode must be used within ModeProvider");
  return value;
}
