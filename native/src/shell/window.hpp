#pragma once
// The window "main": a GTK window with the web view showing the app's page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/core.hpp"
#include "shell/bridge.hpp"
#include "shell_core/compositing.hpp"
#include "shell_core/context.hpp"

namespace korvane::shell {

class MainWindow {
 public:
  // Builds the window of `config`, hidden, and starts loading its page; its view's
  // compositing policy is set to "never" or left as it is, as `compositing` says.
  MainWindow(const AppContext& context, const WindowConfig& config, Compositing compositing);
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
  // Called when the window is closed; never when the destructor tears it down.
  void on_closed(std::function<void()> fn) { closed_ = std::move(fn); }

 private:
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
  static void destroyed(GtkWidget*, gpointer self);
  // Disconnects this window's handlers, once. Destroying a widget removes its
  // handlers, so this runs while the window and its view are not yet destroyed.
  void disconnect();

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  std::function<void()> loaded_;
  std::function<void()> closed_;
  std::vector<gulong> view_signals_;
  gulong destroy_signal_ = 0;  // on window_
  bool visible_ = true, focus_ = true;
};

}  // namespace korvane::shell
