#pragma once
// The window "main": a GTK window with the web view showing the app's page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "app/core.hpp"
#include "shell/bridge.hpp"
#include "shell_core/context.hpp"

namespace korvane::shell {

class MainWindow {
 public:
  // Builds the window of `config`, hidden, and starts loading its page.
  MainWindow(const AppContext& context, const WindowConfig& config);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  Bridge& bridge() { return *bridge_; }
  // Shows the window as its configuration says.
  void show();
  // Called once when the main frame has finished loading.
  void on_loaded(std::function<void()> fn) { loaded_ = std::move(fn); }

 private:
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  std::function<void()> loaded_;
  std::vector<gulong> signals_;
  bool visible_ = true, focus_ = true;
};

}  // namespace korvane::shell
