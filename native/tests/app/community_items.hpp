/*
 * Builds the JSON text by plain concatenation, in one pass over the index. The values that differ
 * between records are computed from that index alone, so the same count gives the same text on
 * every call and nothing is read from disk. A stats helper writes both the passive's stats and the
 * item's own, which gives each record two full stat blocks.
 */
#pragma once
// A community items document of `count` records of a real shop item's shape and
// size (about 5 kB each: every stat, one passive with stats of its own, the
// shop's prices and tags), all kept by the item sync. Ids 1001 to 1000 + count,
// each under its own id as member name.
#include <cstddef>
#include <string>

namespace korvane::test {

// A count of 0 gives "{}", a valid document without items. Index 0 gives id 1001, total 300, sell
// price 210 and a first stat of 10.
inline std::string community_items_document(size_t count) {
  static constexpr const char* kStatNames[] = {"abilityPower",
                                               "armor",
                                               "armorPenetration",
                                               "attackDamage",
                                               "attackSpeed",
                                               "cooldownReduction",
                                               "criticalStrikeChance",
                                               "criticalStrikeDamage",
                                               "goldPer10",
                                               "healAndShieldPower",
                                               "health",
                                               "healthRegen",
                                               "lethality",
                                               "lifesteal",
                                               "magicPenetration",
                                               "magicResistance",
                                               "mana",
                                               "manaRegen",
                                               "movespeed",
                                               "abilityHaste",
                                               "omnivamp",
                                               "tenacity"};
  // Writes one stats object. The argument goes to abilityPower, the first name in the table, and
  // the names after it get 0.
  const auto stats = [](size_t flat) {
    std::string s = "{";
    for (const char* name : kStatNames) {
      // A length of 1 means that only the opening brace is there, so no comma goes before the
      // first stat.
      if (s.size() > 1) s += ",";
      s += std::string("\"") + name + R"(":{"flat":)" + std::to_string(flat) +
           R"(,"percent":0,"perLevel":0,"percentPerLevel":0,"percentBase":0,"percentBonus":0})";
      flat = 0;  // the first stat only
    }
    return s + "}";
  };
  std::string doc = "{";
  for (size_t i = 0; i < count; ++i) {
    // The id is kept as text because it is spliced in several times: quoted as the member name,
    // bare as the number in "id", and inside the name, icon and nickname. Totals run from 300 to
    // 3299 and start over after 3000 records.
    const std::string id = std::to_string(1001 + i), total = std::to_string(300 + i % 3000);
    if (i) doc += ",";
    // The raw strings break off wherever a value goes in, so each quote around a spliced value
    // belongs to the piece before or after it. The sell price is 70 percent of the total in whole
    // numbers, rounded down: index 1 has total 301 and sells for 210. The item's first stat runs
    // from 10 to 49 and repeats every 40 records.
    doc += "\"" + id + R"(":{"name":"Item )" + id + R"(","id":)" + id +
           R"(,"tier":2,"rank":["EPIC"],"buildsFrom":[1029,1029],"buildsInto":[3110,3143],"specialRecipe":0,)"
           R"("noEffects":false,"removed":false,"requiredChampion":"","requiredAlly":"","icon":)"
           R"("https://icons.test/14.9/plugins/rcp-be-lol-game-data/global/default/assets/items/icons2d/)" +
           id + R"(_tank_t2.png","simpleDescription":null,"nicknames":["i)" + id +
           R"("],"passives":[{"unique":true,"mythic":false,"name":"Rock Solid","effects":"Every first incoming )"
           R"(instance of {{tt|post-mitigation|Damage calculated after modifiers}} {{tip|basic damage}} per )"
           R"({{tip|cast instance}} is [[Damage modifier|reduced]] by 5 {{as|(+ {{fd|3.5}} per 1000 '''maximum''' )"
           R"(health)}}, '''maximum''' 20% reduction each.","range":null,"cooldown":null,"stats":)" +
           stats(0) + R"(}],"active":[],"stats":)" + stats(10 + i % 40) + R"(,"shop":{"prices":{"total":)" + total +
           R"(,"combined":400,"sell":)" + std::to_string((300 + i % 3000) * 7 / 10) +
           R"(},"purchasable":true,"tags":["HEALTH","ARMOR"]},"iconOverlay":false})";
  }
  return doc + "}";
}

}  // namespace korvane::test
