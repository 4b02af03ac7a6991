#pragma once
// The task runtime: one thread per task, detached from the caller. A task that
// waits (for a lock or a peer) keeps only its own thread, so waiting tasks can
// never starve the others. The destructor waits for every running task.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "common/result.hpp"

namespace korvane {

class TaskRuntime {
 public:
  TaskRuntime() = default;
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;
  ~TaskRuntime();

  // Starts `task` on a new thread. Returns the system's text when no thread
  // could be started (the task has then not run).
  Result<void, std::string> spawn(std::function<void()> task);

  size_t running() const;
  void wait_idle();
  // False when tasks still run after `limit`.
  bool wait_idle_for(std::chrono::milliseconds limit);

 private:
  mutable std::mutex m_;
  std::condition_variable idle_;
  size_t running_ = 0;
};

}  // namespace korvane
