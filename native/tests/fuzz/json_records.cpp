// The strict JSON reader and every record reader over one document. A record
// that reads is written back and must read back equal (unless a value that is
// not finite was written as null).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/json_record.hpp"
#include "fetch/ddragon/ddragon_records.hpp"
#include "fetch/meraki/meraki_records.hpp"
#include "lcu/lcu_records.hpp"
#include "live/live_data.hpp"
#include "records/item.hpp"
#include "records/item_set.hpp"
#include "records/live.hpp"
#include "records/threat.hpp"

using namespace korvane;

namespace {

template <class T>
void round_trip(const JsonValue& doc) {
  auto read = read_json<T>(doc);
  if (!read) return;
  const std::string text = to_json(*read);
  auto again = parse_json_as<T>(text);
  if (!again) {
    if (text.find("null") == std::string::npos) std::abort();
    return;
  }
  if constexpr (std::equality_comparable<T>) {
    if (!(*again == *read) && text.find("null") == std::string::npos) std::abort();
  }
}

template <class... T>
void round_trip_all(const JsonValue& doc) {
  (round_trip<T>(doc), ...);
}

template <class... T>
void read_all(const JsonValue& doc) {
  ((void)read_json<T>(doc), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = parse_json(text);
  if (!doc) return 0;
  // The records that are read from outside: stored stat vectors, command
  // arguments, and the records nested in them.
  round_trip_all<StatVector, ItemGold, Item, ThreatAnalysisInput, KDA, EnemyState, ObjectiveState, LiveGameState>(*doc);
  // Documents of the peers (item data services, League client, running game), read only.
  read_all<std::vector<ThreatAnalysisInput>, std::vector<std::string>, DdragonItemResponse, DdragonChampionResponse,
           MerakiItemsDocument, CurrentSummoner, ChampSelectSession, ItemSet, MatchHistoryResponse, AllGameData>(*doc);
  return 0;
}
