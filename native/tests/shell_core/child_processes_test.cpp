#include "shell_core/child_processes.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace korvane::shell;

namespace {

// A child that takes `name` and then waits for a signal, or ends at once (a zombie
// until it is reaped); returns once the name is set.
pid_t spawn(const char* name, bool end_at_once = false) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_NAME, name);
    (void)!write(ready[1], "x", 1);
    if (!end_at_once) pause();
    _exit(0);
  }
  char byte;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  close(ready[1]);
  return pid;
}

// The child that the next read of its stat file finds ended and reaped: the scan
// opened the file while the child ran, and reads it once the child has gone.
std::atomic<pid_t> end_before_read{0};

bool is_stat_of(int fd, pid_t pid) {
  char target[64];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return n > 0 && std::string(target, static_cast<size_t>(n)) == "/proc/" + std::to_string(pid) + "/stat";
}

}  // namespace

// Every read of this binary passes here, libstdc++'s included.
extern "C" ssize_t read(int fd, void* buf, size_t count) {
  pid_t pid = end_before_read.load();
  if (pid > 0 && is_stat_of(fd, pid) && end_before_read.compare_exchange_strong(pid, 0)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return static_cast<ssize_t>(syscall(SYS_read, fd, buf, count));
}

TEST(child_processes, running_children_whose_name_starts_with_the_prefix) {
  const pid_t web = spawn("WebKitWebProces");
  // The name ends at the last ')' of the stat line: one of its own must not shift the fields.
  const pid_t odd = spawn("WebKit) S 1 (x");
  const pid_t other = spawn("other");
  const pid_t zombie = spawn("WebKitNetworkPr", true);
  ASSERT_GT(std::min({web, odd, other, zombie}), 0);
  // The zombie has ended once its status is there to take.
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT);

  std::vector<pid_t> found = child_processes("WebKit");
  std::sort(found.begin(), found.end());
  std::vector<pid_t> expected{web, odd};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(child_processes("oth"), std::vector<pid_t>{other});

  for (pid_t pid : {web, odd, other, zombie}) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

TEST(child_processes, a_child_reaped_between_the_open_and_the_read_is_left_out) {
  const pid_t ending = spawn("WebKitWebProces");
  const pid_t staying = spawn("WebKitNetworkPr");
  ASSERT_GT(std::min(ending, staying), 0);
  // Ends the child left, also when the scan throws.
  const std::unique_ptr<const pid_t, void (*)(const pid_t*)> reap(&staying, [](const pid_t* pid) {
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
  });
  end_before_read = ending;

  const std::vector<pid_t> found = child_processes("WebKit");
  EXPECT_EQ(end_before_read.load(), 0) << "the scan never read the child's stat file";
  EXPECT_EQ(found, std::vector<pid_t>{staying});
  end_before_read = 0;
}
