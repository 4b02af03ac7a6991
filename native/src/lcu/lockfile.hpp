#pragma once
// The League client's lockfile: where it is and what it says.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "lcu/lcu_error.hpp"

namespace korvane {

struct Lockfile {
  std::string process_name;
  uint32_t pid = 0;
  uint16_t port = 0;
  std::string password;
  std::string protocol;
};

// The first candidate whose metadata can be read (links followed), or none.
std::optional<std::filesystem::path> find_lockfile(const std::vector<std::filesystem::path>& candidates);

// The five ":"-separated fields of a lockfile's text, whitespace around it ignored.
Result<Lockfile, LockfileError> parse_lockfile(std::string_view text);

// A real lockfile holds under 100 bytes.
inline constexpr size_t kMaxLockfileBytes = 64 * 1024;

// Reads and parses the file; I/O failures, non-UTF-8 content, anything but a
// regular file and a file over kMaxLockfileBytes are Read.
Result<Lockfile, LockfileError> read_lockfile(const std::filesystem::path& path);

}  // namespace korvane
