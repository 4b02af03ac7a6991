#include "shell/app.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

#include "shell/main_thread.hpp"
#include "shell/renderer_query.hpp"
#include "shell/startup_dialog.hpp"
#include "shell/test_probe.hpp"
#include "shell/window.hpp"

namespace korvane::shell {
namespace {

// How long the core may take to wind down once the window is gone.
constexpr std::chrono::milliseconds kCloseLimit{1500};

}  // namespace

CoreStarter::CoreStarter(std::function<StartedCore()> start) {
  thread_ = std::thread([this, start = std::move(start)] {
    StartedCore started = err(std::string("start-up failed"));
    try {
      started = start();
    } catch (const std::exception& e) {
      started = err(std::string(e.what()));
    }
    std::lock_guard lock(mutex_);
    if (on_done_) {
      auto shared = std::make_shared<StartedCore>(std::move(started));
      post_to_main([fn = std::move(on_done_), shared] { fn(std::move(*shared)); });
    } else {
      result_.emplace(std::move(started));
    }
    done_cv_.notify_all();
  });
}

CoreStarter::~CoreStarter() {
  thread_.join();
}

StartedCore CoreStarter::wait() {
  std::unique_lock lock(mutex_);
  done_cv_.wait(lock, [&] { return result_.has_value(); });
  StartedCore out = std::move(*result_);
  result_.reset();
  return out;
}

void CoreStarter::on_main_when_done(std::function<void(StartedCore)> fn) {
  std::lock_guard lock(mutex_);
  if (result_) {
    auto shared = std::make_shared<StartedCore>(std::move(*result_));
    result_.reset();
    post_to_main([fn = std::move(fn), shared] { fn(std::move(*shared)); });
  } else {
    on_done_ = std::move(fn);
  }
}

int run_shell(const AppContext& context, CoreStarter& starter) {
  const Compositing compositing =
      choose_compositing(std::getenv, dri_folder(), [] { return query_renderer(gdk_display_get_default()); });
  std::vector<std::unique_ptr<MainWindow>> windows;
  for (const WindowConfig& config : context.config.windows) {
    windows.push_back(std::make_unique<MainWindow>(context, config, compositing));
    // Tearing the windows down once the loop has ended does not quit it again.
    if (config.label == kMainWindow) windows.back()->on_closed(gtk_main_quit);
  }
#ifdef KORVANE_TEST_BUILD
  for (auto& w : windows) attach_test_probe(*w);
#endif

  std::unique_ptr<Core> core;
  int status = 0;
  starter.on_main_when_done([&](StartedCore started) {
    if (!started) {
      status = 101;
      show_startup_error("Korvane - Startup Error", started.error(), true);
      std::fprintf(stderr, "korvane: start-up failed: %s\n", started.error().c_str());
      gtk_main_quit();
      return;
    }
    core = std::move(*started);
    for (auto& w : windows) {
      w->bridge().set_core(core.get());
      w->show();
    }
  });
  gtk_main();
  // Nothing waits for the core's answers any more: queued calls are dropped and
  // peer requests cut. A task that outlasts the limit ends with the process
  // (an item write is one SQLite statement: made whole or not at all).
  if (core && !core->close(kCloseLimit)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  windows.clear();
  core.reset();
  return status;
}

}  // namespace korvane::shell
