/** Records the text of every spinner message (matching `selector`) that mounts under `container`. */
export function recordSpinners(container: HTMLElement, selector: string): string[] {
  const mounted: string[] = [];
  new MutationObserver(() => {
    const message = container.querySelector(selector);
    if (message) mounted.push(message.textContent!);
  }).observe(container, { childList: true, subtree: true });
  return mounted;
}
