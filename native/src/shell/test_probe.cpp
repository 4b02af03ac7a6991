/*
 * Drives the program from environment variables in test builds. apply_test_settings overrides
 * settings before start-up, and attach_test_probe runs a script in the loaded page and writes a
 * report. The probe is one heap object passed along a chain of callbacks on the main loop: script,
 * optional snapshot, shrink, finish. One step at a time holds it, and the chain ends by deleting
 * it, in finish or in ended_with_the_window once the window is gone.
 */
#include "shell/test_probe.hpp"

#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "common/decimal.hpp"
#include "common/pem.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/window.hpp"
#include "shell_core/compositing.hpp"

namespace korvane::shell {
namespace {

// Owned by whichever step is pending, not by a smart pointer. `window` is borrowed and may be used
// only after ended_with_the_window has returned false.
struct Probe {
  MainWindow* window;
  std::string out_path;
  nlohmann::json report;
  std::string snapshot;
  // Cancelled as the window is destroyed: a step still pending then (the user closed
  // the window while the script ran) ends the probe without touching the window.
  GObjectRef<GCancellable> window_gone = GObjectRef<GCancellable>::adopt(g_cancellable_new());
};

// True, the probe deleted, once its window has gone.
bool ended_with_the_window(Probe* probe) {
  // After true the caller's pointer dangles, so callers return at once or touch nothing more of
  // the probe.
  if (!g_cancellable_is_cancelled(probe->window_gone.get())) return false;
  delete probe;
  return true;
}

// As the user closes it: a window that has not shown yet (the core still starts)
// closes once it shows; GTK drops the close of a window not yet on the screen.
void close_as_the_user(GtkWindow* window) {
  if (gtk_widget_get_mapped(GTK_WIDGET(window))) return gtk_window_close(window);
  g_signal_connect(window, "map", G_CALLBACK(+[](GtkWidget* w, gpointer) { gtk_window_close(GTK_WINDOW(w)); }),
                   nullptr);
}

void finish(Probe* probe) {
  GtkWidget* view = GTK_WIDGET(probe->window->view());
  probe->report["shrunk_width"] = gtk_widget_get_allocated_width(view);
  probe->report["shrunk_height"] = gtk_widget_get_allocated_height(view);
  // The temporary stream closes at the end of this statement, so the report is complete on disk
  // before the window closes and the process can end.
  std::ofstream(probe->out_path) << probe->report.dump(2) << "\n";
  // Fetched before the probe is deleted, as it is needed for the close.
  GtkWindow* window = probe->window->window();
  delete probe;
  close_as_the_user(window);
}

// Below the minimum size: the window must not follow.
void shrink(Probe* probe) {
  gtk_window_resize(probe->window->window(), 600, 400);
  // The resize takes effect in the main loop, so finish measures half a second later. A timer
  // knows no cancellable, which is why the callback checks for the window itself.
  g_timeout_add(
      500,
      [](gpointer p) -> gboolean {
        auto* self = static_cast<Probe*>(p);
        if (!ended_with_the_window(self)) finish(self);
        return G_SOURCE_REMOVE;
      },
      probe);
}

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  // Null after a failure or a cancellation; the picture is then left out and the chain goes on, so
  // the probe still gets deleted.
  if (cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
    cairo_surface_write_to_png(surface, probe->snapshot.c_str());
    cairo_surface_destroy(surface);
  }
  // Checked only here because the lines above use the probe's own path and the surface, not the
  // window.
  if (!ended_with_the_window(probe)) shrink(probe);
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  GError* raw = nullptr;
  // A script that throws gives null and sets `raw`; both results get owners before the early
  // return below, so neither leaks.
  auto value = GObjectRef<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  GErrorPtr error(raw);
  if (ended_with_the_window(probe)) return;
  if (value) {
    GCharPtr text(jsc_value_to_string(value.get()));
    // Parsed without exceptions: a script returning the text {"a":1} is reported as an object,
    // while plain text such as hello is discarded by the parser and kept as a string.
    probe->report["page"] = nlohmann::json::parse(text.get(), nullptr, false);
    if (probe->report["page"].is_discarded()) probe->report["page"] = text.get();
  } else {
    probe->report["script_error"] = error ? error->message : "unknown";
  }
  GtkWidget* view = GTK_WIDGET(probe->window->view());
  probe->report["title"] = gtk_window_get_title(probe->window->window());
  // The size before shrink, to compare with finish's shrunk_width and shrunk_height.
  probe->report["width"] = gtk_widget_get_allocated_width(view);
  probe->report["height"] = gtk_widget_get_allocated_height(view);
  const gchar* uri = webkit_web_view_get_uri(probe->window->view());
  probe->report["uri"] = uri ? uri : "";
  const auto policy =
      webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(probe->window->view()));
  probe->report["hardware_acceleration"] = policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER    ? "never"
                                           : policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS ? "always"
                                                                                                  : "on demand";
  if (const char* png = std::getenv("KORVANE_TEST_SNAPSHOT")) {
    probe->snapshot = png;
    webkit_web_view_get_snapshot(probe->window->view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 probe->window_gone.get(), on_snapshot, probe);
    // on_snapshot carries on from here; falling through would start a second shrink and delete the
    // probe twice.
    return;
  }
  shrink(probe);
}

// Status 2 tells a bad test setting from a start-up failure, which ends with 101.
[[noreturn]] void fail_setting(const char* name, const std::string& problem) {
  std::fprintf(stderr, "korvane: %s: %s\n", name, problem.c_str());
  std::exit(2);
}

// A root setting names a file, as the relay's settings file does, holding at
// least one certificate.
std::string pem_file(const char* name, const char* path) {
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  // A directory is refused here because opening one as a stream can succeed on Linux. A missing
  // path passes on purpose and is reported as unreadable by the open below.
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
    fail_setting(name, std::string("not a file: ") + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) fail_setting(name, std::string("cannot read ") + path);
  std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (auto problem = root_pem_problem(pem)) fail_setting(name, std::string(path) + ": " + *problem);
  return pem;
}

}  // namespace

// An unset variable leaves the default in place. Runs before CoreStarter is built, since the
// start-up thread reads the same settings.
void apply_test_settings(Settings& settings) {
  if (const char* dir = std::getenv("KORVANE_TEST_PROJECT_DIR")) settings.project_dir = dir;
  if (const char* base = std::getenv("KORVANE_TEST_STATIC_DATA_BASE")) settings.static_data_base = base;
  if (const char* base = std::getenv("KORVANE_TEST_COMMUNITY_BASE")) settings.community_base = base;
  // Replaces the whole list, so no default candidate is tried besides this one.
  if (const char* lockfile = std::getenv("KORVANE_TEST_LOCKFILE")) settings.lockfile_candidates = {lockfile};
  if (const char* port = std::getenv("KORVANE_TEST_LIVE_PORT")) {
    auto value = parse_decimal<uint16_t>(port);
    // The uint16_t bounds the value at 65535; 0 fits the type but is refused separately.
    if (!value || *value == 0) fail_setting("KORVANE_TEST_LIVE_PORT", std::string("not a port number: ") + port);
    settings.live_port = *value;
  }
  if (const char* pem = std::getenv("KORVANE_TEST_LIVE_ROOT_PEM"))
    settings.live_root_pem = pem_file("KORVANE_TEST_LIVE_ROOT_PEM", pem);
  if (const char* pem = std::getenv("KORVANE_TEST_LCU_ROOT_PEM"))
    settings.lcu_root_pem = pem_file("KORVANE_TEST_LCU_ROOT_PEM", pem);
  if (const char* pem = std::getenv("KORVANE_TEST_PUBLIC_ROOT_PEM"))
    settings.public_root_pem = pem_file("KORVANE_TEST_PUBLIC_ROOT_PEM", pem);
}

std::filesystem::path dri_folder() {
  const char* folder = std::getenv("KORVANE_TEST_DRI_FOLDER");
  return folder ? folder : kDriFolder;
}

void attach_test_probe(MainWindow& window) {
  const char* script_path = std::getenv("KORVANE_TEST_PROBE");
  const char* out_path = std::getenv("KORVANE_TEST_PROBE_OUT");
  // Both variables are needed; with one missing there is no probe and the window behaves as usual.
  if (!script_path || !out_path) return;
  std::ifstream in(script_path);
  std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The report starts as JSON null and turns into an object when the first key is assigned.
  auto* probe = new Probe{&window, out_path, {}, {}};
  // Disconnected when the probe (and its cancellable) goes first.
  g_signal_connect_object(window.window(), "destroy", G_CALLBACK(g_cancellable_cancel), probe->window_gone.get(),
                          G_CONNECT_SWAPPED);
  // The script text is captured by value, as the page loads after this function has returned. The
  // chain started here deletes the probe, so one run is all it allows.
  window.on_loaded([probe, body] {
    // The text is run as the body of an async function: it hands back its result with `return` and
    // may await, and on_script_done is called once that has settled. The -1 means the text ends at
    // its NUL.
    webkit_web_view_call_async_javascript_function(probe->window->view(), body.c_str(), -1, nullptr, nullptr, nullptr,
                                                   probe->window_gone.get(), on_script_done, probe);
  });
}

}  // namespace korvane::shell
