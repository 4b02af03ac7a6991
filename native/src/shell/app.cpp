#include "shell/app.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#include "shell/main_thread.hpp"
#include "shell/startup_dialog.hpp"
#include "shell/test_probe.hpp"
#include "shell/window.hpp"

namespace korvane::shell {

int run_shell(const AppContext& context, StartCore start) {
  std::vector<std::unique_ptr<MainWindow>> windows;
  GtkWindow* main_window = nullptr;
  gulong quit_on_close = 0;
  for (const WindowConfig& config : context.config.windows) {
    windows.push_back(std::make_unique<MainWindow>(context, config));
    if (config.label == kMainWindow) {
      main_window = windows.back()->window();
      quit_on_close = g_signal_connect(main_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    }
  }
#ifdef KORVANE_TEST_BUILD
  for (auto& w : windows) attach_test_probe(*w);
#endif

  // The core starts while WebKit starts its processes and loads the page.
  std::unique_ptr<Core> core;
  int status = 0;
  std::thread starter([&] {
    Result<std::unique_ptr<Core>, std::string> started = err(std::string("start-up failed"));
    try {
      started = start();
    } catch (const std::exception& e) {
      started = err(std::string(e.what()));
    }
    run_on_main([&, started = std::make_shared<decltype(started)>(std::move(started))]() mutable {
      if (!*started) {
        status = 101;
        show_startup_error("Korvane - Startup Error", started->error(), true);
        std::fprintf(stderr, "korvane: start-up failed: %s\n", started->error().c_str());
        gtk_main_quit();
        return;
      }
      core = std::move(**started);
      for (auto& w : windows) {
        w->bridge().set_core(core.get());
        w->show();
      }
    });
  });
  gtk_main();
  starter.join();
  // The loop has ended; tearing the windows down must not quit it again.
  if (quit_on_close) g_signal_handler_disconnect(main_window, quit_on_close);
  windows.clear();
  core.reset();
  return status;
}

}  // namespace korvane::shell
