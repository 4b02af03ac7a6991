/*
 * Puts an item set into the current summoner's item-set document by reading, changing and writing
 * it back. import_item_set asks who the summoner is, fetches the document, lets add_item_set swap
 * the entry in the parsed JSON and sends the whole document back in a PUT. Working on the JSON
 * itself keeps sets and members this code does not know, which a typed record would drop. A
 * failure in an earlier step ends the import before the PUT.
 */
#include "lcu/item_sets.hpp"

#include "common/text.hpp"
#include "lcu/lcu_client.hpp"

namespace korvane {
namespace {

constexpr int kMaxDepth = 256;

struct TooDeep {};

std::string item_sets_path(uint64_t summoner_id) {
  return "/lol-item-sets/v1/item-sets/" + to_decimal(summoner_id) + "/sets";
}

}  // namespace

std::optional<nlohmann::json> parse_peer_document(std::string_view text) {
  try {
    // A throwing callback stops the parser before nesting can exhaust the stack of
    // later recursive walks (dump, destruction).
    return nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      // Throwing is what ends the parse; returning false would only discard the value and read on.
      // TooDeep is not an nlohmann exception, so it has its own handler below.
      if (depth > kMaxDepth) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

nlohmann::json item_set_json(const ItemSet& set) {
  nlohmann::json blocks = nlohmann::json::array();
  for (const auto& b : set.blocks) {
    nlohmann::json items = nlohmann::json::array();
    // A braced list made only of pairs that start with a string becomes a JSON object, so an entry
    // is {"count": 1, "id": 1001} and not a nested array.
    for (const auto& e : b.items) items.push_back({{"id", e.id}, {"count", e.count}});
    blocks.push_back({{"type", b.type}, {"items", std::move(items)}});
  }
  return {{"title", set.title},
          {"associatedChampions", set.associatedChampions},
          {"associatedMaps", set.associatedMaps},
          {"blocks", std::move(blocks)}};
}

void drop_item_sets_with_title(nlohmann::json& sets, std::string_view title) {
  if (!sets.is_array()) return;
  auto& arr = sets.get_ref<nlohmann::json::array_t&>();
  std::erase_if(arr, [&](const nlohmann::json& s) {
    if (!s.is_object()) return false;
    auto it = s.find("title");
    return it != s.end() && it->is_string() && it->get_ref<const std::string&>() == title;
  });
}

bool add_item_set(nlohmann::json& document, const ItemSet& set) {
  if (!document.is_object()) return false;
  auto it = document.find("itemSets");
  if (it == document.end() || !it->is_array()) return false;
  // The old entries have to go before the new one is appended, or it would be removed with them.
  // Titles A, B, A and a new A end as B, A.
  drop_item_sets_with_title(*it, set.title);
  it->push_back(item_set_json(set));
  return true;
}

Result<void, LcuError> import_item_set(const LcuClient& client, const ItemSet& set) {
  auto summoner = get_current_summoner(client);
  if (!summoner) return err(std::move(summoner).error());
  const std::string path = item_sets_path(summoner->summonerId);

  auto got = client.send("GET", path);
  nlohmann::json document;
  if (http::head_status(got) == 404) {
    // The summoner has no document yet.
    document = {{"accountId", summoner->summonerId}, {"itemSets", nlohmann::json::array()}};
  } else {
    // Any other status outside 2xx is an error: writing the fallback would wipe every set the summoner has.
    auto read = http::read_document<nlohmann::json>(got, kLcuDocument, parse_peer_document);
    if (!read) return err(lcu_read_error(read.error(), "Failed to read item sets: "));
    document = std::move(*read);
  }

  if (!add_item_set(document, set))
    return err(LcuError::connection("Failed to push item set: unexpected item-set document"));

  // The replace handler turns ill-formed UTF-8, say in a title, into U+FFFD, where the default
  // strict handler would throw. The last argument asks send not to read the answer's body, as only
  // the status is looked at.
  auto put = client.send("PUT", path, document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), false);
  if (!http::has_head(put)) return err(LcuError::request(put.error().message()));
  const int put_status = http::head_status(put);
  if (!http::is_success_status(put_status))
    return err(LcuError::connection("Failed to push item set: " + http::status_text(put_status)));
  return {};
}

}  // namespace korvane
