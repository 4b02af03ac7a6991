#pragma once
// The League client's lockfile: where it is and what it says.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "db/errors.hpp"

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

// Reads and parses the file; I/O failures and non-UTF-8 content are Read.
Result<Lockfile, LockfileError> read_lockfile(const std::filesystem::path& path);

}  // namespace korvane
