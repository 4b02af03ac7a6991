#pragma once
// The settings file of the test executables: a JSON object with the keys of
// the Settings record (PEM settings name files); keys left out keep the
// compiled-in defaults.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/json_reader.hpp"
#include "common/result.hpp"
#include "common/settings.hpp"

namespace korvane::tools {

struct RelayConfig {
  Settings settings;
  int port = 0;  // 0: a free port
};

Result<RelayConfig, std::string> read_relay_config(const std::filesystem::path& file);

// The raw text of the top-level member `key` of a valid JSON object, or none.
std::optional<std::string_view> raw_member(std::string_view object_text, std::string_view key);

}  // namespace korvane::tools
