import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { App } from "./App";
import { ModeProvider } from "./ModeProvider";
import { trackWindowFocus } from "./windowFocus";
import { trackReducedMotion } from "./reducedMotion";

trackWindowFocus();
trackReducedMotion();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ModeProvider>
      <App />
    </ModeProvider>
  </StrictMode>,
);
