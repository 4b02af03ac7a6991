#pragma once
// The community item-data service's items document, as far as it is read.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/json_reader.hpp"

namespace korvane {

struct MerakiStatValue {
  float flat = 0;
  float percent = 0;
  float perLevel = 0;
  float percentPerLevel = 0;
  float percentBase = 0;
  float percentBonus = 0;
};

struct MerakiStats {
  MerakiStatValue abilityPower;
  MerakiStatValue armor;
  MerakiStatValue armorPenetration;
  MerakiStatValue attackDamage;
  MerakiStatValue attackSpeed;
  MerakiStatValue cooldownReduction;
  MerakiStatValue criticalStrikeChance;
  MerakiStatValue criticalStrikeDamage;
  MerakiStatValue goldPer10;
  MerakiStatValue healAndShieldPower;
  MerakiStatValue health;
  MerakiStatValue healthRegen;
  MerakiStatValue lethality;
  MerakiStatValue lifesteal;
  MerakiStatValue magicPenetration;
  MerakiStatValue magicResistance;
  MerakiStatValue mana;
  MerakiStatValue manaRegen;
  MerakiStatValue movespeed;
  MerakiStatValue abilityHaste;
  MerakiStatValue omnivamp;
  MerakiStatValue tenacity;
};

struct MerakiPrices {
  uint32_t total = 0;
  uint32_t combined = 0;
  uint32_t sell = 0;
};

struct MerakiShop {
  MerakiPrices prices;
  bool purchasable = false;
  std::vector<std::string> tags;
};

struct MerakiItem {
  std::string name;
  uint32_t id = 0;
  uint32_t tier = 0;
  std::vector<std::string> rank;
  std::vector<uint32_t> buildsFrom;
  std::vector<uint32_t> buildsInto;
  uint32_t specialRecipe = 0;
  bool noEffects = false;
  bool removed = false;
  std::string requiredChampion;
  std::string requiredAlly;
  std::string icon;
  std::string simpleDescription;
  std::vector<std::string> nicknames;
  std::vector<JsonValue> passives;  // any JSON; not used
  std::vector<JsonValue> active;    // any JSON; not used
  MerakiStats stats;
  MerakiShop shop;
  bool iconOverlay = false;
};

// The whole document: member name (never used) to record.
using MerakiItemsDocument = std::map<std::string, MerakiItem>;

}  // namespace korvane
