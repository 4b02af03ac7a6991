#pragma once
// This process's children as /proc lists them.
#include <sys/types.h>

#include <string_view>
#include <vector>

namespace korvane::shell {

// The children of this process that have not ended (zombies left out) whose
// name, the kernel's first 15 bytes of it, starts with `prefix`.
std::vector<pid_t> child_processes(std::string_view prefix);

}  // namespace korvane::shell
