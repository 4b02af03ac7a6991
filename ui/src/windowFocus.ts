// Marks the root element while the window is not the active one: the player is looking at another
// window (the game), and styles.css holds every animation under `:root.window-inactive`.
export function trackWindowFocus(): void {
  const root = document.documentElement;
  const set = (inactive: boolean) => root.classList.toggle("window-inactive", inactive);
  window.addEventListener("blur", () => set(true));
  window.addEventListener("focus", () => set(false));
  set(!document.hasFocus());
}
