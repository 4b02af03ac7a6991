import { Component, type ReactNode } from "react";

// Keeps the frame alive when a tab throws while rendering.
export class ErrorBoundary extends Component<{ children: ReactNode }, { error: Error | null }> {
  state = { error: null as Error | null };

  static getDerivedStateFromError(error: Error) {
    return { error };
  }

  componentDidCatch(error: Error) {
    console.error("Tab failed to render:", error);
  }

  render() {
    if (!this.state.error) return this.props.children;
    return (
      <div className="waiting-message">
        <p>This view could not be shown.</p>
        <p className="help-text">{this.state.error.message}</p>
      </div>
    );
  }
}
