// A flag that turns on only once its input has stayed on for longer than a frame.
import { useEffect, useState } from "react";

/** One frame at 60 Hz, rounded up. */
export const FRAME_MS = 17;

/**
 * True while `on` is and has been since more than `FRAME_MS` ago; a flag that is on for a frame or less
 * never turns it on, so what it shows never reaches the screen.
 */
export function useAfterFrame(on: boolean): boolean {
  const [late, setLate] = useState(false);
  useEffect(() => {
    if (!on) return;
    const timer = setTimeout(() => setLate(true), FRAME_MS);
    return () => {
      clearTimeout(timer);
      setLate(false);
    };
  }, [on]);
  return on && late;
}
