#pragma once
// Writing an item set into the League client's item-set document.
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/result.hpp"
#include "lcu/lcu_error.hpp"
#include "records/item_set.hpp"

namespace korvane {

class LcuClient;

// The set as the League client stores it; objects keep their members sorted by name.
nlohmann::json item_set_json(const ItemSet& set);

// Removes every element that is an object whose "title" is the string `title`.
void drop_item_sets_with_title(nlohmann::json& sets, std::string_view title);

// Replaces the sets titled like `set` by `set`, at the end of "itemSets".
// False when the document has no "itemSets" list to add to.
bool add_item_set(nlohmann::json& document, const ItemSet& set);

// Reads the summoner's document, replaces the sets of the same title and writes it back.
Result<void, LcuError> import_item_set(const LcuClient& client, const ItemSet& set);

// A peer's JSON document with bounded nesting; none when it does not parse.
std::optional<nlohmann::json> parse_peer_document(std::string_view text);

}  // namespace korvane
