#pragma once
// The shell's run: the core's start-up on a thread of its own, the windows of
// the context beside it and the GTK main loop.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/core.hpp"
#include "common/result.hpp"
#include "shell_core/context.hpp"

namespace korvane::shell {

using StartedCore = Result<std::unique_ptr<Core>, std::string>;

// Runs the core's start-up on its own thread from construction on, so that it
// overlaps GTK's and WebKit's.
class CoreStarter {
 public:
  explicit CoreStarter(std::function<StartedCore()> start);
  ~CoreStarter();
  CoreStarter(const CoreStarter&) = delete;
  CoreStarter& operator=(const CoreStarter&) = delete;

  // Blocks until start-up has ended; once only.
  StartedCore wait();
  // Runs `fn` with the outcome on the main loop once start-up has ended; once only.
  void on_main_when_done(std::function<void(StartedCore)> fn);

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  std::optional<StartedCore> result_;
  std::function<void(StartedCore)> on_done_;
  std::thread thread_;
};

// Needs gtk_init first. Builds the windows hidden and loads their pages; the
// page's first calls wait for the core. Once it is there the windows show; a
// start-up failure shows the error box instead. Ends the process: status 0 when
// the window "main" closed, 101 after a start-up failure. Once the window has
// closed, the core is closed (Core::close) and WebKit's processes end, which
// writes the page's storage; the process ends within two seconds whatever the
// core or WebKit still does.
[[noreturn]] void run_shell(const AppContext& context, CoreStarter& starter);

}  // namespace korvane::shell
