#pragma once
// Item, timing, summoner-spell and rune recommendations from the JSON model's
// tables. Read-only over the recommender; nothing here fails.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ml_recommender/model.hpp"
#include "records/model.hpp"

namespace korvane {

// "<champion id>|<role>", the role exactly as given.
std::string champion_role_key(int64_t champion_id, std::string_view role);

MlRecommendation recommend_items(const MlRecommender& m, int64_t champion_id, const std::string& role,
                                 const std::vector<std::string>& enemies, const std::vector<int64_t>& current_items,
                                 size_t count);

// Same answer as recommend_items; the enemy ids and game state change nothing.
MlRecommendation recommend_with_context(const MlRecommender& m, int64_t champion_id, const std::string& role,
                                        const std::vector<std::string>& enemies,
                                        const std::vector<int64_t>& current_items, size_t count,
                                        const std::vector<int64_t>& enemy_champion_ids,
                                        const std::optional<std::string>& game_state);

std::optional<BootsRecommendation> recommend_boots_timing(const MlRecommender& m, const std::string& key,
                                                          bool owns_boots);
std::optional<AntiHealRecommendation> recommend_anti_heal_timing(const MlRecommender& m, const std::string& key);
std::optional<SummonerSpellRecommendation> recommend_summoner_spells(const MlRecommender& m, const std::string& key);
std::optional<RuneRecommendation> recommend_rune_page(const MlRecommender& m, const std::string& key);

// The same champion's entry under another role: among the entries whose key
// begins with "<id>|" and that pass `accept`, the one with the most games; on
// equal games the one visited last. Null when none qualifies.
template <class T, class Games, class Accept>
const T* find_champion_fallback(const TextMap<T>& table, std::string_view key, Games games, Accept accept) {
  std::string prefix(key.substr(0, key.find('|')));
  prefix += '|';
  const T* best = nullptr;
  for (const auto& [k, entry] : table) {
    if (k.size() < prefix.size() || k.compare(0, prefix.size(), prefix) != 0) continue;
    if (!accept(entry)) continue;
    if (best == nullptr || games(entry) >= games(*best)) best = &entry;
  }
  return best;
}

}  // namespace korvane
