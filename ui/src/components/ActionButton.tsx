import type { ButtonHTMLAttributes } from "react";
import { announce } from "../lib/announce";

type Props = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "onClick" | "disabled" | "aria-disabled"> & {
  /** Takes no press: while the work runs, once it is done, or while it cannot start. */
  refuse: boolean;
  /** Starts the work; resolves with the text to say of its outcome, or nothing when there is none to say. */
  onPress: () => Promise<string | undefined | void>;
};

/**
 * A button that starts work. When it refuses a press it keeps the focus (aria-disabled, never disabled);
 * the outcome of each press is said, also when it repeats the last one.
 */
export function ActionButton({ refuse, onPress, ...button }: Props) {
  const press = async () => {
    if (refuse) return;
    const outcome = await onPress();
    if (outcome) announce(outcome);
  };
  return <button {...button} aria-disabled={refuse} onClick={press} />;
}
