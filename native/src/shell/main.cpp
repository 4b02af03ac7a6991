// korvane: the desktop program. Starts the core, builds the application
// context on its own thread and runs the window.
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/core.hpp"
#include "shell/app.hpp"
#include "shell/config/context.hpp"
#include "shell/startup_dialog.hpp"
#include "shell/test_probe.hpp"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  // Number texts never follow the user's locale.
  gtk_disable_setlocale();
  g_set_prgname("korvane");
  bool have_display = gtk_init_check(&argc, &argv);

  korvane::Settings settings = korvane::default_settings();
#ifdef KORVANE_TEST_BUILD
  korvane::shell::apply_test_settings(settings);
#endif
  auto core = korvane::start_core(settings);
  if (!core) {
    // start_core has printed "ERROR: {text}".
    korvane::shell::show_startup_error("Korvane - Startup Error", core.error(), have_display);
    std::fprintf(stderr, "korvane: start-up failed: %s\n", core.error().c_str());
    return 101;
  }

  auto context = korvane::shell::build_context_on_thread();
  if (!context) return 101;

  if (!have_display) {
    std::fprintf(stderr, "korvane: failed to run the application: cannot open a display\n");
    return 101;
  }
  korvane::shell::run_shell(**core, *context);
  return 0;
}
