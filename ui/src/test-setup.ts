import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";

// jsdom has no modal dialogs: showing sets `open`; closing clears it and, as browsers do, fires "close" a task later.
HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
  this.open = true;
};
HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
  if (!this.open) return;
  this.open = false;
  setTimeout(() => this.dispatchEvent(new Event("close")));
};

afterEach(() => {
  cleanup();
  localStorage.clear();
  delete (window as { webkit?: unknown }).webkit;
});
