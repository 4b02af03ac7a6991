#include "shell/app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "shell/main_thread.hpp"
#include "shell/renderer_query.hpp"
#include "shell/startup_dialog.hpp"
#include "shell/test_probe.hpp"
#include "shell/window.hpp"
#include "shell_core/child_processes.hpp"

namespace korvane::shell {
namespace {

using Clock = std::chrono::steady_clock;

// How long the exit waits, once the window is gone, for the core to wind down and
// for WebKit's processes to end.
constexpr std::chrono::milliseconds kCloseLimit{1500};
// How long it then waits for a web process it has killed to be gone.
constexpr std::chrono::milliseconds kKillLimit{300};

// Whether the process behind the pidfd has ended, waiting for it until the deadline.
bool ended(int pidfd, Clock::time_point deadline) {
  pollfd fd{pidfd, POLLIN, 0};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int n = poll(&fd, 1, left > 0 ? static_cast<int>(left) : 0);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Runs the main loop until everything added is done, or until the deadline.
class ExitWait {
 public:
  ExitWait() : loop_(g_main_loop_new(nullptr, FALSE)) {}
  ExitWait(const ExitWait&) = delete;
  ExitWait& operator=(const ExitWait&) = delete;

  void add() { ++pending_; }
  void done() {
    if (--pending_ == 0) g_main_loop_quit(loop_);
  }
  // Done once the process has ended; nothing to wait for when it has gone already.
  // Returns the process's pidfd (-1 when it has gone): unlike its pid, never taken by
  // another process once GLib has reaped it.
  int add_process(pid_t pid) {
    // The system call: Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return fd;
    add();
    g_unix_fd_add_full(
        G_PRIORITY_DEFAULT, fd, G_IO_IN,
        [](gint, GIOCondition, gpointer self) -> gboolean {
          static_cast<ExitWait*>(self)->done();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    return fd;
  }
  void run_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (pending_ == 0 || left.count() <= 0) return;
    g_timeout_add(
        static_cast<guint>(left.count()),
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    g_main_loop_run(loop_);
  }

 private:
  GMainLoop* loop_;
  int pending_ = 0;
};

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

void run_shell(const AppContext& context, CoreStarter& starter) {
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
  bool closed = false;
  std::optional<StartedCore> late;  // a start-up that ended after the window: kept until the process ends
  starter.on_main_when_done([&](StartedCore started) {
    if (closed) {
      late.emplace(std::move(started));
      return;
    }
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
  closed = true;
  const auto deadline = Clock::now() + kCloseLimit;
  ExitWait wait;
  // WebKit's web and network processes end once the pages and their sessions are
  // closed. The network process writes the page's local storage first, and goes on
  // with it on its own when that takes longer than the limit (a disk busy with syncs).
  // A web process holds nothing to keep; one whose page still runs a script cannot
  // end, and WebKit's watchdog would abort it some 10 s on: it is killed at the limit.
  std::vector<int> web, network;
  for (pid_t pid : child_processes("WebKitWebProces")) web.push_back(wait.add_process(pid));
  for (pid_t pid : child_processes("WebKitNetworkPr")) network.push_back(wait.add_process(pid));
  // Nothing waits for the core's answers any more: queued calls are dropped and
  // peer requests cut, on a thread of its own while this one serves WebKit.
  if (core) {
    wait.add();
    std::thread([&core, &wait] {
      core->close(kCloseLimit);
      post_to_main([&wait] { wait.done(); });
    }).detach();
  }
  windows.clear();
  wait.run_until(deadline);
  bool killed = false;
  for (int fd : web) {
    if (fd < 0 || ended(fd, Clock::now())) continue;
    syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    killed = true;
  }
  for (int fd : web)
    if (fd >= 0) ended(fd, deadline + kKillLimit);
  if (killed) std::fprintf(stderr, "korvane: WebKit's web process still ran at the exit limit; it was killed\n");
  for (int fd : network) {
    if (fd >= 0 && !ended(fd, Clock::now())) {
      std::fprintf(stderr, "korvane: WebKit's network process still ran at the exit limit; it ends on its own\n");
      break;
    }
  }
  // What is left to free or join is the process's alone; the libraries' exit
  // handlers would each wait for their code to be read back from the disk when
  // memory is short. A task that outlasts the limit ends with the process (an item
  // sync is one SQLite transaction: made whole or not at all), and so does a
  // start-up still running.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace korvane::shell
