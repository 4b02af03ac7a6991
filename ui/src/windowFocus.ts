// While the window is not the active one the player is looking at another window (the game). Then the
// root element has the class `window-inactive` (styles.css turns transitions off under it) and every
// endless animation is held: CSS animations of elements and pseudo-elements and those of
// `element.animate`. One-shot animations run to their end, so whatever mounts meanwhile gets its final
// look. The held animations run again on focus.
const endless = (a: Animation) => a.effect?.getTiming().iterations === Infinity;

export function trackWindowFocus(): void {
  const root = document.documentElement;
  const animate = Element.prototype.animate;
  const held = new WeakSet<Animation>();
  const hold = (a: Animation) => {
    if (a.playState === "running" && endless(a)) {
      a.pause();
      held.add(a);
    }
    return a;
  };
  const holdAll = () => document.getAnimations().forEach(hold);
  // New CSS animations come from DOM changes: the style flush of getAnimations() makes them before they
  // draw a frame. `animationstart` catches the rest (hover, media queries).
  const changes = new MutationObserver(holdAll);
  // Repeated blur or focus events change nothing.
  const set = (inactive: boolean) => {
    root.classList.toggle("window-inactive", inactive);
    if (inactive) {
      holdAll();
      changes.observe(root, { subtree: true, childList: true, attributes: true });
      document.addEventListener("animationstart", holdAll);
      Element.prototype.animate = function (...args) {
        return hold(animate.apply(this, args));
      };
    } else {
      changes.disconnect();
      document.removeEventListener("animationstart", holdAll);
      Element.prototype.animate = animate;
      for (const a of document.getAnimations()) if (held.delete(a)) a.play();
    }
  };
  window.addEventListener("blur", () => set(true));
  window.addEventListener("focus", () => set(false));
  set(!document.hasFocus());
}
