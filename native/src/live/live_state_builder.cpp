/*
 * Condenses a parsed snapshot into the view of the game from the active player's side.
 * build_live_game_state first finds that player in the list, because the team found there decides
 * who is an enemy and which objectives are friendly. It then fills the enemies and objectives
 * through the collecting functions. Nothing here reports an error: unknown names, positions and
 * numbers out of range end in defaults, and unknown champions also in a warning.
 */
#include "live/live_state_builder.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/unicode.hpp"

namespace korvane {
namespace {

std::string_view name_part(std::string_view id) {
  // Without a '#', find gives npos and substr returns the whole text; "Ann#EUW" gives "Ann". The
  // result is a view into the caller's string.
  return id.substr(0, id.find('#'));
}

// Both must be present, otherwise two entries lacking an ID would pass as the same player.
bool same_riot_id(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && *a == *b;
}

// The names an entry goes by: its summoner name, its game name, its Riot ID's name part.
bool goes_by(const Player& p, std::string_view name) {
  // An empty name identifies nobody; without this test it would match an entry whose own name is
  // empty.
  if (name.empty()) return false;
  if (p.summonerName == name) return true;
  if (p.riotIdGameName && *p.riotIdGameName == name) return true;
  return p.riotId && name_part(*p.riotId) == name;
}

void warn_missing(std::string_view name) {
  std::string line = "Warning: Champion '";
  line += name;
  line += "' not found in DDragon lookup. ML recommendations may be degraded.\n";
  // A failed write changes nothing in the result.
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
}

std::vector<int32_t> item_ids(const std::vector<PlayerItem>& items) {
  std::vector<int32_t> out;
  out.reserve(items.size());
  for (const auto& i : items) out.push_back(i.itemID);
  return out;
}

}  // namespace

int32_t truncate_to_i32(double v) {
  // NaN fails both comparisons below, so it has to be caught first. Converting NaN or a value
  // outside the range to an integer is undefined behaviour in C++.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t lookup_champion_id(const ChampionIdMap& ids, std::string_view name) {
  if (auto it = ids.find(std::string(name)); it != ids.end()) return it->second;
  warn_missing(name);
  return 0;
}

std::string normalize_position(std::string_view position) {
  // Upper-casing first makes the match ignore case: "mid" and "Middle" both give "MIDDLE". Text
  // outside the known aliases gives an empty string.
  const std::string p = unicode_upper(position);
  if (p == "TOP") return "TOP";
  if (p == "JUNGLE") return "JUNGLE";
  if (p == "MID" || p == "MIDDLE") return "MIDDLE";
  if (p == "BOT" || p == "BOTTOM" || p == "ADC") return "BOTTOM";
  if (p == "SUP" || p == "SUPPORT" || p == "UTILITY") return "UTILITY";
  return {};
}

// Two full passes, so an exact match late in the list wins over a looser one earlier. The pointer
// refers into `players` and is valid only while that vector lives unchanged.
const Player* find_me(const ActivePlayer& active, const std::vector<Player>& players) {
  for (const auto& p : players)
    if (p.summonerName == active.summonerName || same_riot_id(p.riotId, active.riotId)) return &p;
  // The game may write the name with its "#TAG" on one side only.
  const std::string_view by_riot_id = active.riotId ? name_part(*active.riotId) : std::string_view{};
  const std::string_view by_summoner = name_part(active.summonerName);
  for (const auto& p : players)
    if (goes_by(p, by_riot_id) || goes_by(p, by_summoner)) return &p;
  return nullptr;
}

// For example, 5 kills, 4 assists, 100 creeps and 20.5 minutes give 1500 + 600 + 2000 + 2050 =
// 6150.
int32_t estimated_gold(const PlayerScores& s, double minutes) {
  // Wraps modulo 2^32 like the game's own 32-bit sums; unsigned, so nothing overflows.
  uint32_t sum = static_cast<uint32_t>(s.kills) * 300u + static_cast<uint32_t>(s.assists) * 150u +
                 static_cast<uint32_t>(s.creepScore) * 20u + static_cast<uint32_t>(truncate_to_i32(minutes * 100.0));
  return static_cast<int32_t>(sum);
}

std::vector<EnemyState> collect_enemy_states(const std::vector<Player>& players, const std::string& my_team,
                                             const ChampionIdMap& ids, double minutes) {
  std::vector<EnemyState> out;
  // With no known team every player would differ from it and be listed as an enemy.
  if (my_team.empty()) return out;
  for (const auto& p : players) {
    if (p.team == my_team) continue;
    EnemyState e;
    e.championId = lookup_champion_id(ids, p.championName);
    e.championName = p.championName;
    e.items = item_ids(p.items);
    e.kda = {p.scores.kills, p.scores.deaths, p.scores.assists};
    e.cs = p.scores.creepScore;
    e.level = p.level;
    e.estimatedGold = estimated_gold(p.scores, minutes);
    e.position = p.position;
    out.push_back(std::move(e));
  }
  return out;
}

ObjectiveState count_objectives(const std::vector<GameEvent>& events, const std::string& my_team,
                                const std::vector<Player>& players) {
  ObjectiveState o;
  // The marker for a side is T100 for "ORDER" and T200 otherwise; the enemy gets the other one.
  const std::string_view ally_marker = my_team == "ORDER" ? "T100" : "T200";
  const std::string_view enemy_marker = my_team == "ORDER" ? "T200" : "T100";
  for (const auto& ev : events) {
    if (!ev.KillerName) continue;
    const bool baron = ev.EventName == "BaronKill";
    const bool dragon = ev.EventName == "DragonKill";
    const bool herald = ev.EventName == "HeraldKill";
    if (!baron && !dragon && !herald) continue;
    const std::string& killer = *ev.KillerName;
    // Markers are tried before names. A killer with no marker who matches no player leaves this
    // true, so the objective goes to the player's own side.
    bool ally = true;
    if (killer.find(ally_marker) != std::string::npos) {
      ally = true;
    } else if (killer.find(enemy_marker) != std::string::npos) {
      ally = false;
    } else {
      // Real games name the player who took it.
      for (const auto& p : players) {
        if (goes_by(p, killer)) {
          ally = p.team == my_team;
          break;
        }
      }
    }
    if (baron) {
      (ally ? o.allyHasBaron : o.enemyHasBaron) = true;
    } else if (dragon) {
      // The count and the type list grow together, so a missing type is stored as an empty string
      // to keep one entry per dragon.
      auto& count = ally ? o.allyDragons : o.enemyDragons;
      count = static_cast<uint8_t>(count + 1);
      (ally ? o.allyDragonTypes : o.enemyDragonTypes).push_back(ev.DragonType.value_or(""));
    } else {
      auto& count = ally ? o.allyHeralds : o.enemyHeralds;
      // The sum is computed as int, hence the cast; it wraps from 255 to 0.
      count = static_cast<uint8_t>(count + 1);
    }
  }
  return o;
}

LiveGameState build_live_game_state(AllGameData data, const ChampionIdMap& ids, const std::string& ddragon_version) {
  LiveGameState s;
  s.pollingState = LivePollingState::Connected;
  s.gameMode = std::move(data.gameData.gameMode);
  s.gameTime = data.gameData.gameTime;
  // The level shown when the active player is not found in the list; a found entry replaces it.
  s.myLevel = 1;
  std::string my_team;
  // `me` points into data.allPlayers, which must not be moved from or changed inside this block.
  if (const Player* me = find_me(data.activePlayer, data.allPlayers)) {
    s.myChampionName = me->championName;
    my_team = me->team;
    s.myPosition = normalize_position(me->position);
    s.myItems = item_ids(me->items);
    s.myLevel = me->level;
    s.myKda = {me->scores.kills, me->scores.deaths, me->scores.assists};
    s.myCs = me->scores.creepScore;
  }
  // Runs even when no entry was found; the empty name is then looked up like any other, usually
  // giving 0 and a warning.
  s.myChampionId = lookup_champion_id(ids, s.myChampionName);
  s.myGold = truncate_to_i32(data.activePlayer.currentGold);
  const double minutes = data.gameData.gameTime / 60.0;
  s.enemies = collect_enemy_states(data.allPlayers, my_team, ids, minutes);
  s.objectives = count_objectives(data.events.events, my_team, data.allPlayers);
  s.ddragonVersion = ddragon_version;
  return s;
}

}  // namespace korvane
