// Writes passive_mappings.json from a community items file (items.json of the
// community item-data service): each item's flags come from the names and
// effect texts of its passives and actives, by the keyword rules that the
// static-data sync applies to item descriptions. An active's text is read as
// "Active: ..." as the publisher's descriptions write it.
//
//   gen_passive_mappings <items.json> "<source note>" > data/passive_mappings.json
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "fetch/keywords.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace {

void append_texts(const nlohmann::json& list, std::string_view prefix, std::string& out) {
  if (!list.is_array()) return;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    out += prefix;
    for (const char* key : {"name", "effects"}) {
      auto it = entry.find(key);
      if (it != entry.end() && it->is_string()) out += it->get<std::string>() + "\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_passive_mappings <items.json> \"<source note>\"\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    std::cerr << "not JSON: " << e.what() << "\n";
    return 1;
  }
  if (!doc.is_object()) {
    std::cerr << "not an items document\n";
    return 1;
  }
  std::map<uint64_t, uint32_t> flags;  // ordered by id
  for (const auto& [name, item] : doc.items()) {
    if (!item.is_object()) continue;
    auto id = item.find("id");
    if (id == item.end() || !id->is_number_unsigned()) continue;
    std::string text;
    append_texts(item.value("passives", nlohmann::json::array()), "", text);
    append_texts(item.value("active", nlohmann::json::array()), "Active: ", text);
    flags[id->get<uint64_t>()] |= korvane::description_passive_flags(text).bits;
  }

  nlohmann::json comment = std::string(argv[2]);
  std::ostringstream out;
  out << "{\n  \"_comment\": " << comment.dump() << ",\n  \"_flags\": {";
  bool first = true;
  for (const auto& [n, bit] : korvane::kPassiveFlagNames) {
    out << (first ? "" : ", ") << '"' << n << "\": " << bit;
    first = false;
  }
  out << "},\n  \"items\": {";
  first = true;
  for (const auto& [id, bits] : flags) {
    out << (first ? "\n" : ",\n") << "    \"" << id << "\": [";
    bool first_flag = true;
    for (const auto& [n, bit] : korvane::kPassiveFlagNames) {
      if (bits & bit) {
        out << (first_flag ? "" : ", ") << '"' << n << '"';
        first_flag = false;
      }
    }
    out << "]";
    first = false;
  }
  out << "\n  }\n}\n";
  std::cout << out.str();
  return 0;
}
