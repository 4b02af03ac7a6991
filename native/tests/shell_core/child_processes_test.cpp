#include "shell_core/child_processes.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace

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
