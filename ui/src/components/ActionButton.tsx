import { useLayoutEffect, useRef, type ButtonHTMLAttributes } from "react";
import { announce } from "../lib/announce";

type Props = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "onClick" | "disabled" | "aria-disabled"> & {
  /** Takes no press: while the work runs, once it is done, or while it cannot start. */
  refuse: boolean;
  /** Starts the work; resolves with the text to say of its outcome, or nothing when there is none to say. */
  onPress: () => Promise<string | undefined | void>;
};

/**
 * A button that starts work. When it refuses a press it keeps the focus (aria-disabled, never disabled);
 * the outcome of each press is said, also when it repeats the last one. WebKitGTK tells the accessibility
 * bus nothing when a button's name changes, and a screen reader keeps the name it read first: a button
 * whose text changes is a new button (its key), which takes the focus when the one it replaces had it.
 */
export function ActionButton({ refuse, onPress, children, onFocus, onBlur, ...button }: Props) {
  const ref = useRef<HTMLButtonElement>(null);
  const focused = useRef(false);
  const text = typeof children === "string" ? children : undefined;
  useLayoutEffect(() => {
    if (focused.current && document.activeElement !== ref.current) ref.current?.focus();
  }, [text]);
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
        focused.current = true;
        onFocus?.(e);
      }}
      onBlur={(e) => {
        // Taken out of the page while focused: the focus goes on to the button that replaces it.
        if (e.currentTarget.isConnected) focused.current = false;
        onBlur?.(e);
      }}
    >
      {children}
    </button>
  );
}
