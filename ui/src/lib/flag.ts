// A flag that the components showing it read by themselves: its owner does not render again when it changes.
import { useSyncExternalStore } from "react";

export class Flag {
  private on = false;
  private readonly listeners = new Set<() => void>();

  set(on: boolean): void {
    if (on === this.on) return;
    this.on = on;
    for (const listener of this.listeners) listener();
  }
  readonly get = (): boolean => this.on;
  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

const off = new Flag();

/** The flag's value, kept up to date; no flag reads as off. */
export function useFlag(flag: Flag | undefined): boolean {
  const f = flag ?? off;
  return useSyncExternalStore(f.subscribe, f.get);
}
