// A flag that the components showing it read by themselves: its owner does not render again when it changes.
import { useSyncExternalStore } from "react";

export class Flag {
  private readonly listeners = new Set<() => void>();

  constructor(private on = false) {}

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

/** A flag that is on while any of `flags` is. */
export function anyOf(...flags: Flag[]): Flag {
  const any = new Flag();
  for (const flag of flags) flag.subscribe(() => any.set(flags.some((f) => f.get())));
  return any;
}

/** The flag's value, kept up to date. */
export function useFlag(flag: Flag): boolean {
  return useSyncExternalStore(flag.subscribe, flag.get);
}
