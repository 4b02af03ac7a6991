/*
 * Turns the JSON file into a map from numeric item id to a bit set. The bytes pass a UTF-8 check,
 * then the JSON reader, then id and name parsing. The first step to fail ends the load with its
 * message, so no partial map comes back.
 */
#include "fetch/meraki/passive_mappings.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/json_record.hpp"
#include "common/text.hpp"
#include "fetch/ids.hpp"
#include "fetch/json_extras.hpp"

namespace korvane {

template <>
struct JsonRecord<PassiveMappingsFile> {
  static constexpr std::string_view name = "struct PassiveMappingsFile";
  static constexpr auto fields = std::tuple{
      optional_field("_comment", &PassiveMappingsFile::_comment),
      defaulted_field("_flags", &PassiveMappingsFile::_flags),
      field("items", &PassiveMappingsFile::items),
  };
};

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

Result<std::string, std::string> read_file(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return err(std::string(std::strerror(errno)));
  std::string out;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
  // fread returns 0 both at the end and on an error; without this test a cut-off read would pass
  // as the whole file.
  if (std::ferror(f.get())) return err(std::string(std::strerror(errno)));
  return out;
}

}  // namespace

std::optional<uint32_t> parse_passive_flag(std::string_view name) {
  for (const auto& [n, bit] : kPassiveFlagNames) {
    if (n == name) return bit;
  }
  return std::nullopt;
}

Result<PassiveFlagMap, std::string> load_passive_mappings(const std::filesystem::path& path) {
  KORVANE_TRY(std::string text, read_file(path));
  if (!is_valid_utf8(text)) return err(std::string("the file is not valid UTF-8 text"));
  KORVANE_TRY(PassiveMappingsFile file, parse_json_as<PassiveMappingsFile>(text));
  PassiveFlagMap out;
  for (const auto& [key, names] : file.items) {
    KORVANE_TRY(uint32_t id, parse_decimal_u32(key));
    PassiveFlags flags;
    for (const auto& n : names) {
      // An unknown name is skipped without an error: "SLOW" with "slow" sets just the SLOW bit.
      if (auto bit = parse_passive_flag(n)) flags.bits |= *bit;
    }
    // If two keys parse to one id, the later in text order replaces the earlier; bits are not
    // merged.
    out.insert_or_assign(id, flags);
  }
  return out;
}

}  // namespace korvane
