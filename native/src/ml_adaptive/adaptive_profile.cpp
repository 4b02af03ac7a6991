/*
 * Sorts champions into eight classes, weighs enemies, and turns the figures into the labels and
 * sentences attached to a recommendation. Bit masks over the classes decide which enemies count as
 * physical, magic or assassin, and which ones an item's defence type counters. The composition
 * summary comes first, since its ratios and counts, together with the number of countered threats,
 * select the recommendation reason. The only lasting state is a set of constant lookup tables.
 */
#include "ml_adaptive/adaptive_profile.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_map>

#include "common/num.hpp"
#include "common/text.hpp"

namespace korvane {
namespace {

// The values index kChampionClassKeys and select the one-hot column in the feature row, so both
// must keep the same order.
enum ChampionClass : size_t { AdAssassin, ApAssassin, AdBruiser, ApBruiser, Tank, Adc, Mage, Enchanter };

// Gives each class its own bit so that a set of classes fits in one integer: Tank is 4, and its
// bit is 16.
constexpr uint32_t bit(size_t a) {
  return 1u << a;
}
constexpr uint32_t kPhysical = bit(Adc) | bit(AdBruiser) | bit(AdAssassin);
// Tank is in neither damage mask, so the physical and magic ratios of a team can add up to less
// than 1.
constexpr uint32_t kMagic = bit(Mage) | bit(Enchanter) | bit(ApBruiser) | bit(ApAssassin);
constexpr uint32_t kAssassins = bit(AdAssassin) | bit(ApAssassin);

const std::unordered_map<int32_t, size_t>& champion_class_table() {
  static const std::unordered_map<int32_t, size_t> table = [] {
    struct Group {
      ChampionClass champion_class;
      std::initializer_list<int32_t> ids;
    };
    const Group groups[] = {
        {Tank, {3, 12, 32, 33, 36, 54, 57, 72, 78, 79, 98, 106, 111, 113, 154, 201, 223, 516}},
        {AdBruiser, {5, 24, 39, 48, 58, 59, 62, 64, 77, 80, 92, 114, 122, 164, 240, 254, 421, 875}},
        {ApAssassin, {7, 38, 55, 84, 105, 131, 245}},
        {ApBruiser, {8, 50, 68, 82, 127, 517}},
        {Adc, {15,  18,  21,  22,  29,  42,  51,  67,  81,  96,  104, 110, 119,
               133, 145, 157, 166, 202, 203, 222, 234, 236, 360, 498, 523, 895}},
        {AdAssassin, {91, 107, 121, 141, 238, 950}},
        {Mage, {1, 30, 34, 45, 61, 63, 69, 90, 99, 101, 103, 112, 115, 134, 136, 142, 143, 161, 163, 268, 518, 910}},
        {Enchanter, {16, 25, 37, 40, 43, 117, 267, 350, 497, 526, 893, 902}},
    };
    std::unordered_map<int32_t, size_t> m;
    // emplace keeps the first entry for an id, so if one were listed twice the earlier group would
    // win.
    for (const auto& g : groups)
      for (int32_t id : g.ids) m.emplace(id, g.champion_class);
    return m;
  }();
  return table;
}

// Tank and Enchanter appear in none of these masks, so such enemies are not listed as countered,
// although an Enchanter does count toward the magic ratio.
uint32_t countered_mask(DefenceType d) {
  switch (d) {
    case DefenceType::Armor:
      return bit(AdAssassin) | bit(AdBruiser) | bit(Adc);
    case DefenceType::MagicResist:
      return bit(ApAssassin) | bit(ApBruiser) | bit(Mage);
    case DefenceType::Health:
      return kPhysical | bit(ApAssassin) | bit(ApBruiser) | bit(Mage);
    case DefenceType::None:
      break;
  }
  return 0;
}

// The position is upper-cased first, so "middle" and "MIDDLE" both give 1.15.
float role_factor(std::string_view position) {
  const std::string p = position_upper(position);
  if (p == "JUNGLE") return 1.1f;
  if (p == "MIDDLE") return 1.15f;
  if (p == "BOTTOM") return 1.2f;
  if (p == "UTILITY") return 0.85f;
  return 1.0f;  // "TOP" and anything else
}

}  // namespace

std::string position_upper(std::string_view position) {
  struct Special {
    std::string_view utf8, upper;
  };
  static constexpr Special kSpecial[] = {
      {"\xC3\x9F", "SS"},     {"\xC4\xB1", "I"},      {"\xC5\xBF", "S"},       {"\xEF\xAC\x80", "FF"},
      {"\xEF\xAC\x81", "FI"}, {"\xEF\xAC\x82", "FL"}, {"\xEF\xAC\x83", "FFI"}, {"\xEF\xAC\x84", "FFL"},
      {"\xEF\xAC\x85", "ST"}, {"\xEF\xAC\x86", "ST"},
  };
  std::string out;
  out.reserve(position.size());
  // i is advanced inside the body because one step can consume several bytes. A mapped sequence is
  // skipped whole; any other byte is copied singly, which leaves unmapped multi-byte characters
  // intact.
  for (size_t i = 0; i < position.size();) {
    const char c = position[i];
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
      ++i;
      continue;
    }
    bool mapped = false;
    for (const auto& s : kSpecial) {
      if (position.substr(i).starts_with(s.utf8)) {
        out += s.upper;
        i += s.utf8.size();
        mapped = true;
        break;
      }
    }
    if (!mapped) out.push_back(position[i++]);
  }
  return out;
}

// An unknown id counts as AdBruiser and therefore as physical damage. The result is below 8 in
// either case, which lets callers index kChampionClassKeys without a check.
size_t champion_class_index(int32_t champion_id) {
  const auto& t = champion_class_table();
  auto it = t.find(champion_id);
  return it == t.end() ? size_t{AdBruiser} : it->second;
}

std::string_view champion_archetype(int32_t champion_id) {
  return kChampionClassKeys[champion_class_index(champion_id)];
}

// Gold in thousands times the role factor: 10000 gold in BOTTOM gives 10 * 1.2 = 12.
float role_threat_weight(const EnemyState& enemy) {
  return static_cast<float>(enemy.estimatedGold) / 1000.0f * role_factor(enemy.position);
}

CompositionSummary summarize_composition(const std::vector<EnemyState>& enemies) {
  CompositionSummary s;
  // Returning the defaults here avoids dividing by zero below.
  if (enemies.empty()) return s;
  int64_t physical = 0, magic = 0, tanks = 0, assassins = 0;
  for (const auto& e : enemies) {
    // Exactly one bit is set. An assassin is counted twice, once under its damage type and once as
    // an assassin.
    const uint32_t a = bit(champion_class_index(e.championId));
    physical += (a & kPhysical) != 0;
    magic += (a & kMagic) != 0;
    tanks += a == bit(Tank);
    assassins += (a & kAssassins) != 0;
  }
  const auto n = static_cast<float>(enemies.size());
  s.physicalRatio = static_cast<float>(physical) / n;
  s.magicRatio = static_cast<float>(magic) / n;
  s.tankCount = clamp_to_i32(tanks);
  s.assassinCount = clamp_to_i32(assassins);
  // The first match wins, so a team with three physical enemies out of five is heavy_ad even if
  // two of them are assassins. The two ratios cannot both reach 0.6, because no class is in both
  // masks.
  if (s.physicalRatio >= 0.6f)
    s.dominantPattern = "heavy_ad";
  else if (s.magicRatio >= 0.6f)
    s.dominantPattern = "heavy_ap";
  else if (s.assassinCount >= 2)
    s.dominantPattern = "assassin_heavy";
  else
    s.dominantPattern = "mixed";
  return s;
}

std::string_view game_phase_words(double game_time) {
  if (game_time < 900) return "early game";
  if (game_time < 1800) return "mid game";
  return "late game";
}

std::string_view gold_state_words(int32_t my_gold) {
  if (my_gold < 3000) return "you're behind";
  if (my_gold <= 6000) return "you're even";
  return "you're ahead";
}

// The order of the tests settles items with several flags: 3075 has armor and antiheal and is
// defensive, while 3165 has AP and antiheal and is anti-heal, not damage.
std::string_view item_category(const AdaptiveItemInfo* info) {
  if (info == nullptr) return "utility";
  if (info->gives_armor || info->gives_mr) return "defensive";
  if (info->gives_antiheal) return "anti-heal";
  if (info->gives_ad || info->gives_ap) return "damage";
  return "utility";
}

std::string reasoning_text(float delta, std::string_view phase, std::string_view gold_state,
                           std::string_view category) {
  // delta is a fraction: 0.052 is shown as +5.2%. A gain of exactly 0.03 still gets the
  // slight-edge text, and zero or less gets the standard one.
  if (delta > 0.03f) {
    const float percent = delta * 100.0f;
    return fill("In {} when {}, this {} item shows +{}% win rate",
                {phase, gold_state, category, format_fixed(percent, 1)});
  }
  if (delta > 0.0f) return fill("Slight edge for {} in {} situations", {category, phase});
  return fill("Standard {} choice for this situation", {category});
}

// Kept apart from the flags in adaptive_item_table: 3157 has the armor flag there but is None
// here, so its threat list stays empty.
DefenceType item_defence_type(uint32_t item_id) {
  switch (item_id) {
    case 3075:
    case 3110:
    case 3143:
    case 3742:
      return DefenceType::Armor;
    case 3065:
    case 3156:
    case 4401:
      return DefenceType::MagicResist;
    case 3083:
    case 3748:
      return DefenceType::Health;
    default:
      return DefenceType::None;
  }
}

// Lists the enemies whose class the item's defence counters, each with its share of the whole
// team's weight. With weights 12 and 8 the shares are 0.6 and 0.4, and they stay so when only one
// of the two is countered.
std::vector<AdaptiveThreat> countered_threats(uint32_t item_id, const std::vector<EnemyState>& enemies,
                                              const std::vector<float>& weights) {
  std::vector<AdaptiveThreat> out;
  const uint32_t mask = countered_mask(item_defence_type(item_id));
  const size_t n = std::min(enemies.size(), weights.size());
  if (mask == 0 || n == 0) return out;
  float sum = 0;
  // Starting at minus infinity lets the first real number become the maximum. It is taken over all
  // n enemies, so the heaviest may be one that the item does not counter.
  float max = -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < n; ++i) {
    sum += weights[i];
    if (!std::isnan(weights[i]) && weights[i] > max) max = weights[i];
  }
  // The shares below divide by this sum.
  if (sum == 0.0f) return out;
  for (size_t i = 0; i < n; ++i) {
    const size_t a = champion_class_index(enemies[i].championId);
    if ((mask & bit(a)) == 0) continue;
    // The last field marks weights within 0.001 of the maximum, so tied enemies are all marked.
    out.push_back(AdaptiveThreat{enemies[i].championId, enemies[i].championName, std::string(kChampionClassKeys[a]),
                                 weights[i] / sum, std::fabs(weights[i] - max) < 0.001f});
  }
  return out;
}

// The tests run from specific to general, and the first match wins. An armor item facing a
// physical ratio of 0.6 and two assassins gets the heavy AD text; a health item there gets the
// burst text.
std::string recommendation_reason(uint32_t item_id, const CompositionSummary& summary, size_t countered) {
  const DefenceType d = item_defence_type(item_id);
  const std::string n = to_decimal(static_cast<uint64_t>(countered));
  const std::string a = to_decimal(summary.assassinCount);
  if (d == DefenceType::Armor && summary.physicalRatio >= 0.6f)
    return fill("Counters heavy AD composition ({} threats)", {n});
  if (d == DefenceType::MagicResist && summary.magicRatio >= 0.6f)
    return fill("Counters heavy AP composition ({} threats)", {n});
  if ((d == DefenceType::Armor || d == DefenceType::Health) && summary.assassinCount >= 2)
    return fill("Survives burst from {} assassins", {a});
  if (d == DefenceType::MagicResist && summary.assassinCount >= 2) return fill("Blocks burst from {} assassins", {a});
  if (d == DefenceType::Health) return "Health effective vs mixed damage";
  // Reached by armor and magic resist items below the limits above. Items of type None have no
  // countered threats and fall through to the last text.
  if (countered > 0) return fill("Effective against {} enemy threats", {n});
  return "Strong general choice";
}

}  // namespace korvane
