/*
 * Starts a program with fork and execv, collects what it writes and reaps it. Two reader threads
 * append to strings under one mutex and signal one condition variable, on which the waiting
 * methods sleep. wait_exit() reaps the child first and then waits for both streams to close, so
 * that out() and err() called after it see the last lines too.
 */
#pragma once
// A child process with its output and error streams read on threads of their own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {

class Process {
 public:
  explicit Process(std::vector<std::string> argv) {
    int out[2], errp[2];
    if (pipe(out) != 0 || pipe(errp) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(errp[1], 2);
      close(out[0]);
      close(errp[0]);
      close(out[1]);
      close(errp[1]);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
      // from the parent.
      _exit(127);
    }
    // The parent drops its write ends, or its readers would never see end of file.
    close(out[1]);
    close(errp[1]);
    readers_.emplace_back([this, fd = out[0]] { pump(fd, out_); });
    readers_.emplace_back([this, fd = errp[0]] { pump(fd, err_); });
  }
  ~Process() {
    if (!exited_) {
      kill(pid_, SIGKILL);
      wait_exit();
    }
    for (auto& t : readers_) t.join();
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Waits (with a generous safety limit) until the output holds `text`.
  std::string wait_for_output(const std::string& text) {
    std::unique_lock l(m_);
    // Two closed streams also end the wait, so a child that dies early returns text without
    // `text`; the caller has to check.
    if (!cv_.wait_for(l, std::chrono::seconds(60),
                      [&] { return out_.find(text) != std::string::npos || closed_ == 2; }))
      throw std::runtime_error("no output line within the safety limit");
    return out_;
  }

  void terminate() { kill(pid_, SIGTERM); }

  // The exit status, or 128 + the signal.
  int wait_exit() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    std::unique_lock l(m_);
    cv_.wait_for(l, std::chrono::seconds(60), [&] { return closed_ == 2; });
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string out() {
    std::lock_guard l(m_);
    return out_;
  }
  std::string err() {
    std::lock_guard l(m_);
    return err_;
  }

 private:
  void pump(int fd, std::string& into) {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      // Locked only after read returns, so a silent child never blocks out() or err().
      std::lock_guard l(m_);
      into.append(buf, static_cast<size_t>(n));
      cv_.notify_all();
    }
    close(fd);
    std::lock_guard l(m_);
    ++closed_;
    cv_.notify_all();
  }

  pid_t pid_ = -1;
  bool exited_ = false;
  std::mutex m_;
  std::condition_variable cv_;
  std::string out_, err_;
  int closed_ = 0;
  std::vector<std::thread> readers_;
};

}  // namespace korvane::test
