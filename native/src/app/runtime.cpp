#include "app/runtime.hpp"

#include <exception>
#include <system_error>
#include <thread>

namespace korvane {

TaskRuntime::~TaskRuntime() {
  wait_idle();
}

Result<void, std::string> TaskRuntime::spawn(std::function<void()> task) {
  {
    std::lock_guard l(m_);
    ++running_;
  }
  try {
    std::thread([this, task = std::move(task)]() mutable {
      try {
        task();
      } catch (...) {
        // The task frame answers its own failures; nothing may leave the thread.
      }
      task = nullptr;  // release what the task holds before reporting the end
      std::lock_guard l(m_);
      if (--running_ == 0) idle_.notify_all();
    }).detach();
  } catch (const std::exception& e) {
    std::lock_guard l(m_);
    if (--running_ == 0) idle_.notify_all();
    return err(std::string(e.what()));
  }
  return {};
}

size_t TaskRuntime::running() const {
  std::lock_guard l(m_);
  return running_;
}

void TaskRuntime::wait_idle() {
  std::unique_lock l(m_);
  idle_.wait(l, [&] { return running_ == 0; });
}

bool TaskRuntime::wait_idle_for(std::chrono::milliseconds limit) {
  std::unique_lock l(m_);
  return idle_.wait_for(l, limit, [&] { return running_ == 0; });
}

}  // namespace korvane
