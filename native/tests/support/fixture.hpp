#pragma once
// Files the tests read: a whole file, and the documents of the tests' fixtures
// folder (native/tests/fixtures).
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane::test {

// The bytes of the file at `path`; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The bytes of a file of the fixtures folder, named relative to it
// ("live/allgamedata-ranked.json"). A file that cannot be read fails the test.
std::string fixture(std::string_view name);

}  // namespace korvane::test
