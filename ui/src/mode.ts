// The display mode (win rates or their reasons), shared through a context.
import { createContext, useContext } from "react";

export type DisplayMode = "win" | "why";

export interface ModeContextValue {
  mode: DisplayMode;
  setMode: (mode: DisplayMode) => void;
  isWhyMode: boolean;
}

export const ModeContext = createContext<ModeContextValue | null>(null);

export function useMode(): ModeContextValue {
  const value = useContext(ModeContext);
  if (!value) throw new Error("useMode must be used within ModeProvider");
  return value;
}
