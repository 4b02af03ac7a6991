#include "shell_core/child_processes.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "common/decimal.hpp"

namespace korvane::shell {

std::vector<pid_t> child_processes(std::string_view prefix) {
  std::vector<pid_t> out;
  const pid_t self = getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    auto pid = parse_decimal<pid_t>(entry.path().filename().string());
    if (!pid) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the last ')'.
    std::ifstream in(entry.path() / "stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
