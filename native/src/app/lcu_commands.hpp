/*
 * Declares the argument records and bodies that the command table takes by address. The return
 * type decides how a body is treated: a Result can reject, a plain type is always written as the
 * answer. Each JsonRecord specialisation ties JSON keys to members, and a changed key string
 * changes what callers must send.
 */
#pragma once
// The League-client commands. Every one but connect_to_lcu and
// check_lcu_available holds `lcu_client` for its whole run, requests included.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"
#include "lcu/lcu_records.hpp"
#include "records/client.hpp"
#include "records/item_set.hpp"

namespace korvane {

// Without stat shards the page ends with 5008, 5008, 5011.
struct PushRunePageArgs {
  std::string name;
  uint32_t primaryStyle = 0;
  uint32_t secondaryStyle = 0;
  std::vector<uint32_t> selections;
  // Stays optional so that a missing list can be told from an empty one; only the missing one
  // brings in the default shards.
  std::optional<std::vector<uint32_t>> statShards;
};

template <>
struct JsonRecord<PushRunePageArgs> {
  static constexpr std::string_view name = "struct PushRunePageArgs";
  // The order is the reading order: when both name and selections are missing, the rejection names
  // `name`. Only statShards may be absent.
  static constexpr auto fields = std::tuple{
      field("name", &PushRunePageArgs::name),
      field("primaryStyle", &PushRunePageArgs::primaryStyle),
      field("secondaryStyle", &PushRunePageArgs::secondaryStyle),
      field("selections", &PushRunePageArgs::selections),
      optional_field("statShards", &PushRunePageArgs::statShards),
  };
};

struct PushItemSetArgs {
  ItemSet itemSet;
};

template <>
struct JsonRecord<PushItemSetArgs> {
  static constexpr std::string_view name = "struct PushItemSetArgs";
  static constexpr auto fields = std::tuple{field("itemSet", &PushItemSetArgs::itemSet)};
};

bool check_lcu_available(AppState& s);
ConnectionStatus connect_to_lcu(AppState& s);
Result<std::optional<int64_t>, std::string> get_current_champion(AppState& s);
ChampSelectState poll_champ_select(AppState& s);
Result<void, std::string> push_item_set(AppState& s, const PushItemSetArgs& args);
ConnectionStatus get_connection_status(AppState& s);
Result<std::optional<LastMatch>, std::string> get_last_match(AppState& s);
// Taken by value, because the body moves the name and the lists out of it.
Result<void, std::string> push_rune_page(AppState& s, PushRunePageArgs args);

}  // namespace korvane
