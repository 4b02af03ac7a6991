import { useLayoutEffect, useRef, type FocusEvent } from "react";

/**
 * For an element made anew (a new key) whenever what it says changes, since WebKitGTK tells the accessibility
 * bus nothing of a changed name or description: the new element takes the focus when the one it replaces had it.
 * Give the element `ref`, and call `focusIn` and `focusOut` from its focus and blur handlers.
 */
export function useKeptFocus<E extends HTMLElement>(says: unknown) {
  const ref = useRef<E>(null);
  const focused = useRef(false);
  useLayoutEffect(() => {
    if (focused.current && document.activeElement !== ref.current) ref.current?.focus();
  }, [says]);
  return {
    ref,
    focusIn: () => {
      focused.current = true;
    },
    focusOut: (e: FocusEvent) => {
      // Taken out of the page while focused: the focus goes on to the element that replaces it.
      if (e.currentTarget.isConnected) focused.current = false;
    },
  };
}
