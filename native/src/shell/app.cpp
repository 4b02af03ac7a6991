#include "shell/app.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "shell/test_probe.hpp"
#include "shell/window.hpp"

namespace korvane::shell {

void run_shell(Core& core, const AppContext& context) {
  std::vector<std::unique_ptr<MainWindow>> windows;
  for (const WindowConfig& config : context.config.windows) {
    windows.push_back(std::make_unique<MainWindow>(core, context, config));
    if (config.label == kMainWindow)
      g_signal_connect(windows.back()->window(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  }
#ifdef KORVANE_TEST_BUILD
  for (auto& w : windows) attach_test_probe(*w);
#endif
  gtk_main();
  windows.clear();
}

}  // namespace korvane::shell
