// korvane: the desktop program. Starts the core, builds the application
// context on its own thread and runs the window.
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

#include "app/core.hpp"
#include "shell/app.hpp"
#include "shell/test_probe.hpp"
#include "shell_core/context.hpp"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  korvane::Settings settings = korvane::default_settings();
#ifdef KORVANE_TEST_BUILD
  korvane::shell::apply_test_settings(settings);
#endif
  // Start-up runs beside GTK's and WebKit's own.
  korvane::shell::CoreStarter starter([&settings] { return korvane::start_core(settings); });

  // Number texts never follow the user's locale.
  gtk_disable_setlocale();
  g_set_prgname("korvane");
  if (!gtk_init_check(&argc, &argv)) {
    // No window can open: start-up still reports what it finds, without a box.
    if (auto core = starter.wait(); !core) {
      std::fprintf(stderr, "korvane: start-up failed: %s\n", core.error().c_str());
      return 101;
    }
    std::fprintf(stderr, "korvane: failed to run the application: cannot open a display\n");
    return 101;
  }

  auto context = korvane::shell::build_context_on_thread();
  if (!context) {
    (void)starter.wait();
    return 101;
  }
  korvane::shell::run_shell(*context, starter);
}
