// While the desktop asks for reduced motion the root element has the class `reduced-motion`, under which
// styles.css stops the endless animations. The class follows the media query's change event: WebKitGTK
// reports a change to the page but does not apply the style sheet's media query again until a reload.
export function trackReducedMotion(): void {
  const query = window.matchMedia("(prefers-reduced-motion: reduce)");
  const set = () => document.documentElement.classList.toggle("reduced-motion", query.matches);
  query.addEventListener("change", set);
  set();
}
