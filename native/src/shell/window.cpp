#include "shell/window.hpp"

#include <string>
#include <utility>

#include "shell/asset_scheme.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/url_opener.hpp"

namespace korvane::shell {
namespace {

// Runs as the document's root element is made.
constexpr const char* kNoCompositingScript = "document.documentElement.classList.add('no-compositing');";

// Persistent browser storage under the XDG data and cache folders.
WebKitWebContext* make_web_context(const AppContext& context) {
  const std::string& id = context.config.identifier;
  GCharPtr data(g_build_filename(g_get_user_data_dir(), id.c_str(), "webview", nullptr));
  GCharPtr cache(g_build_filename(g_get_user_cache_dir(), id.c_str(), "webview", nullptr));
  auto manager = GObjectRef<WebKitWebsiteDataManager>::adopt(
      webkit_website_data_manager_new("base-data-directory", data.get(), "base-cache-directory", cache.get(), nullptr));
  WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(manager.get());
  register_asset_scheme(web, *context.assets);
  return web;
}

// WebKit hands the desktop's animation setting (reduced motion) on to the page, which evaluates its media
// queries again, and reports the change, only when it next renders; a frame request makes it render.
void render_again(GtkSettings*, GParamSpec*, gpointer view) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "requestAnimationFrame(() => {});", -1, "korvane-shell",
                                      nullptr, nullptr, nullptr, nullptr);
}

GdkPixbuf* icon_pixbuf(const Icon& icon) {
  // The pixbuf copies the pixels, so the context may go first.
  GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
}

}  // namespace

MainWindow::MainWindow(const AppContext& context, const WindowConfig& config, Compositing compositing)
    : visible_(config.visible), focus_(config.focus) {
  auto web = GObjectRef<WebKitWebContext>::adopt(make_web_context(context));
  auto content = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto opener = webkit_user_script_new(kOpenerScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), opener);
  webkit_user_script_unref(opener);

  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web.get(), "user-content-manager", content.get(), nullptr));
  bridge_ = std::make_unique<Bridge>(context, config.label);
  bridge_->attach(content.get(), view_);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
#ifdef KORVANE_DEVTOOLS
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#else
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Before the first load, which starts the compositor.
  if (compositing == Compositing::never)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Without compositing (ours or the user's WebKit switch) the page's style sheet paints its
  // costliest animation less often.
  if (webkit_settings_get_hardware_acceleration_policy(settings) == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) {
    auto mark = webkit_user_script_new(kNoCompositingScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), mark);
    webkit_user_script_unref(mark);
  }

  g_object_ref_sink(view_);
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref(window_);
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_deletable(window_, config.closable);
  if (config.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  if (GdkPixbuf* pixbuf = icon_pixbuf(context.window_icon)) {
    gtk_window_set_icon(window_, pixbuf);
    g_object_unref(pixbuf);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // Runs before the window destroys the view.
  destroy_signal_ = g_signal_connect(window_, "destroy", G_CALLBACK(destroyed), this);
  // Files dropped on the window stay with the shell: the page never gets them.
  if (!config.page_receives_drops) gtk_drag_dest_unset(GTK_WIDGET(view_));

  view_signals_.push_back(g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy), this));
  view_signals_.push_back(g_signal_connect(view_, "load-changed", G_CALLBACK(load_changed), this));
  // No new windows: the page's links leave through the opener only.
  view_signals_.push_back(g_signal_connect(
      view_, "create",
      G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }), nullptr));

  // After WebKit's own handler, which sends the setting to the page.
  g_signal_connect_object(gtk_settings_get_default(), "notify::gtk-enable-animations", G_CALLBACK(render_again), view_,
                          G_CONNECT_AFTER);

  std::string page = std::string(kOrigin) + "/";
  webkit_web_view_load_uri(view_, page.c_str());
  gtk_widget_show(GTK_WIDGET(view_));
}

void MainWindow::show() {
  if (!visible_) return;
  gtk_widget_show_all(GTK_WIDGET(window_));
  if (focus_) gtk_window_present(window_);
}

MainWindow::~MainWindow() {
  disconnect();
  bridge_.reset();
  // Closing the window destroyed it already; destroying again does nothing.
  gtk_widget_destroy(GTK_WIDGET(window_));
  g_object_unref(window_);
  g_object_unref(view_);
}

gboolean MainWindow::decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Navigation away from the app's own origin is refused, in every frame.
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitURIRequest* request =
      webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(nav));
  const gchar* uri = webkit_uri_request_get_uri(request);
  if (navigation_allowed(uri ? uri : "")) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void MainWindow::disconnect() {
  for (gulong id : view_signals_) g_signal_handler_disconnect(view_, id);
  view_signals_.clear();
  if (destroy_signal_) g_signal_handler_disconnect(window_, destroy_signal_);
  destroy_signal_ = 0;
}

void MainWindow::destroyed(GtkWidget*, gpointer self) {
  auto* w = static_cast<MainWindow*>(self);
  w->disconnect();
  if (auto fn = std::exchange(w->closed_, nullptr)) fn();
}

void MainWindow::load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* w = static_cast<MainWindow*>(self);
  if (event != WEBKIT_LOAD_FINISHED || !w->loaded_) return;
  auto fn = std::move(w->loaded_);
  w->loaded_ = nullptr;
  fn();
}

}  // namespace korvane::shell
