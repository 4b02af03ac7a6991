import type { ButtonHTMLAttributes } from "react";
import { announce } from "../lib/announce";
import { useKeptFocus } from "../lib/useKeptFocus";

type Props = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "onClick" | "disabled" | "aria-disabled"> & {
  /** Takes no press: while the work runs, once it is done, or while it cannot start. */
  refuse: boolean;
  /** Starts the work; resolves with the text to say of its outcome, or nothing when there is none to say. */
  onPress: () => Promise<string | undefined | void>;
};

/**
 * A button that starts work. When it refuses a press it keeps the focus (aria-disabled, never disabled);
 * the outcome of each press is said, also when it repeats the last one. A button whose text changes is a new
 * button (its key), for a screen reader keeps the name it read first; it keeps the focus (`useKeptFocus`).
 */
export function ActionButton({ refuse, onPress, children, onFocus, onBlur, ...button }: Props) {
  const text = typeof children === "string" ? children : undefined;
  const { ref, focusIn, focusOut } = useKeptFocus<HTMLButtonElement>(text);
  const press = async () => {
    if (refuse) return;
    const outcome = await onPress();
    if (outcome) announce(outcome);
  };
  return (
    <button
      key={text}
      ref={ref}
      {...button}
      aria-disabled={refuse}
      onClick={press}
      onFocus={(e) => {
        focusIn();
        onFocus?.(e);
      }}
      onBlur={(e) => {
        focusOut(e);
        onBlur?.(e);
      }}
    >
      {children}
    </button>
  );
}
