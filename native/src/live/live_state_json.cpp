#include "live/live_state_json.hpp"

#include <algorithm>

namespace korvane {
namespace {

void sort_members(JsonValue& v) {
  if (v.kind == JsonValue::Kind::Object)
    std::stable_sort(v.members.begin(), v.members.end(),
                     [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
  for (auto& m : v.members) sort_members(m.value);
  for (auto& x : v.items) sort_members(x);
}

}  // namespace

ReadResult<LiveGameState> read_live_game_state(const JsonValue& v) {
  JsonValue copy = v;
  sort_members(copy);
  return read_json<LiveGameState>(copy);
}

}  // namespace korvane
