#pragma once
// "passive_mappings.json": the effect flags of each item id, for the community item sync.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "fetch/json_extras.hpp"
#include "records/item.hpp"

namespace korvane {

inline constexpr std::array<std::pair<std::string_view, uint32_t>, 14> kPassiveFlagNames = {{
    {"ANTI_CRIT", PassiveFlags::ANTI_CRIT},
    {"ANTI_HEAL", PassiveFlags::ANTI_HEAL},
    {"ANTI_BURST", PassiveFlags::ANTI_BURST},
    {"ANTI_AA", PassiveFlags::ANTI_AA},
    {"BURST", PassiveFlags::BURST},
    {"DPS", PassiveFlags::DPS},
    {"EXECUTE", PassiveFlags::EXECUTE},
    {"AOE", PassiveFlags::AOE},
    {"POKE", PassiveFlags::POKE},
    {"SLOW", PassiveFlags::SLOW},
    {"SPEED", PassiveFlags::SPEED},
    {"VISION", PassiveFlags::VISION},
    {"ACTIVE_DASH", PassiveFlags::ACTIVE_DASH},
    {"ACTIVE_CC", PassiveFlags::ACTIVE_CC},
}};

// The bit of a flag name, compared whole and case-sensitively; none for any other text.
std::optional<uint32_t> parse_passive_flag(std::string_view name);

struct PassiveMappingsFile {
  std::optional<std::string> _comment;
  IgnoredJson _flags;  // any JSON value, ignored
  std::map<std::string, std::vector<std::string>> items;
};

using PassiveFlagMap = std::unordered_map<uint32_t, PassiveFlags>;

// The file's map from item id to flags; the error is the file system's, the
// UTF-8 check's, the JSON reader's or the id parser's message.
Result<PassiveFlagMap, std::string> load_passive_mappings(const std::filesystem::path& path);

}  // namespace korvane
