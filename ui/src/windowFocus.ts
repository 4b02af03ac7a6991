// While the window is not the active one the player is looking at another window (the game). Then the
// root element has the class `window-inactive`, under which styles.css turns transitions off and holds
// the endless animations.
export function trackWindowFocus(): void {
  const set = (inactive: boolean) => document.documentElement.classList.toggle("window-inactive", inactive);
  window.addEventListener("blur", () => set(true));
  window.addEventListener("focus", () => set(false));
  set(!document.hasFocus());
}
