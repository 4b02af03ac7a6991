#include "shell/app.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "shell/test_probe.hpp"
#include "shell/window.hpp"

namespace korvane::shell {

void run_shell(Core& core, const AppContext& context) {
  std::vector<std::unique_ptr<MainWindow>> windows;
  GtkWindow* main_window = nullptr;
  gulong quit_on_close = 0;
  for (const WindowConfig& config : context.config.windows) {
    windows.push_back(std::make_unique<MainWindow>(core, context, config));
    if (config.label == kMainWindow) {
      main_window = windows.back()->window();
      quit_on_close = g_signal_connect(main_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    }
  }
#ifdef KORVANE_TEST_BUILD
  for (auto& w : windows) attach_test_probe(*w);
#endif
  gtk_main();
  // The loop has ended; tearing the windows down must not quit it again.
  if (quit_on_close) g_signal_handler_disconnect(main_window, quit_on_close);
  windows.clear();
}

}  // namespace korvane::shell
