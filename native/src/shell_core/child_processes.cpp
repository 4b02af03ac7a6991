#include "shell_core/child_processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "common/decimal.hpp"

namespace korvane::shell {
namespace {

// The start of /proc/<pid>/stat, or nothing once the process has gone: reaped, its
// entry is missing (the open fails) or, when that happened after the open, the read
// fails with ESRCH.
std::string read_stat(const char* pid) {
  const int fd = open(("/proc/" + std::string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // The pid, the name (15 bytes at most), the state and the parent's pid come first.
  char buf[256];
  const ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::vector<pid_t> child_processes(std::string_view prefix) {
  std::vector<pid_t> out;
  const pid_t self = getpid();
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc"), closedir);
  if (!dir) return out;
  while (const dirent* entry = readdir(dir.get())) {
    auto pid = parse_decimal<pid_t>(entry->d_name);
    if (!pid) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the last ')'.
    const std::string stat = read_stat(entry->d_name);
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 4 >= stat.size()) continue;
    const std::string_view name = std::string_view(stat).substr(open + 1, close - open - 1);
    const char state = stat[close + 2];
    const size_t ppid_end = stat.find(' ', close + 4);
    auto ppid = parse_decimal<pid_t>(std::string_view(stat).substr(close + 4, ppid_end - (close + 4)));
    if (ppid && *ppid == self && state != 'Z' && name.starts_with(prefix)) out.push_back(*pid);
  }
  return out;
}

}  // namespace korvane::shell
