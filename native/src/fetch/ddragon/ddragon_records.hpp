#pragma once
// The publisher's static-data item file and champion file, as far as they are read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct DdragonGold {
  int32_t base = 0;
  int32_t total = 0;
  int32_t sell = 0;
  bool purchasable = false;
};

struct DdragonImage {
  std::string full;
};

struct DdragonItem {
  std::string name;
  std::string description;
  std::string plaintext;
  std::optional<DdragonImage> image;
  DdragonGold gold;
  std::map<std::string, double> stats;
  std::vector<std::string> tags;
  std::vector<std::string> from;
  std::vector<std::string> into;
  std::map<std::string, bool> maps;
  std::optional<std::string> requiredChampion;
  std::optional<std::string> requiredAlly;
};

struct DdragonItemResponse {
  std::map<std::string, DdragonItem> data;
};

struct DdragonChampion {
  std::string key;
  std::optional<std::string> name;  // display name; object form only
};

struct DdragonChampionResponse {
  std::map<std::string, DdragonChampion> data;
};

}  // namespace korvane
