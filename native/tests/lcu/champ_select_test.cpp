/*
 * Feeds hand-written champion select sessions through the JSON parser and the state builder, and
 * checks the derived state as exact JSON text or member by member. No network is involved. One
 * helper parses the text, and another builds a three-player session whose completed picks are
 * switched by flags, so that a phase can be traced to who has locked. The expected strings also
 * fix the order of the written members.
 */
#include "lcu/champ_select.hpp"

#include <gtest/gtest.h>

#include "common/json_record.hpp"

using namespace korvane;

namespace {

// A document that doesn't parse is reported with the parser's error and replaced by an empty
// session, so the caller gets a value either way.
ChampSelectSession session(std::string_view json) {
  auto s = parse_json_as<ChampSelectSession>(json);
  EXPECT_TRUE(s) << (s ? "" : s.error());
  return s ? *s : ChampSelectSession{};
}

// A pick of the local player (cell 1), an ally (2) and an enemy (6), each completed or not.
std::string picks(bool me, bool ally, bool enemy) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  // The local player's completed ban comes in a group before the picks. With `me` false, every
  // expected phase therefore also shows that a finished ban isn't taken for a lock.
  return std::string(R"({"localPlayerCellId":1,"myTeam":[)") +
         R"({"cellId":1,"championId":157,"summonerId":11,"assignedPosition":"middle"},)" +
         R"({"cellId":2,"championId":0,"summonerId":12,"assignedPosition":""}],)" +
         R"("theirTeam":[{"cellId":6,"championId":64,"summonerId":0}],)" +
         R"("actions":[[{"actorCellId":1,"type":"ban","completed":true}],)" +
         R"([{"actorCellId":1,"championId":157,"type":"pick","completed":)" + b(me) + "}," +
         R"({"actorCellId":2,"type":"pick","completed":)" + b(ally) + "}]," +
         R"([{"actorCellId":6,"type":"pick","completed":)" + b(enemy) + "}]]}";
}

}  // namespace

TEST(champ_select, state_from_session) {
  ChampSelectState s = champ_select_state_from_session(session(picks(true, false, true)));
  // The two null roles have different sources: the ally's assignedPosition is an empty string,
  // while the enemy has no such member. The ally's open pick keeps the phase at finalizing.
  EXPECT_EQ(to_json(s),
            R"({"status":"connected","inChampSelect":true,)"
            R"("myChampion":{"championId":157,"summonerId":11,"isLocked":true,"role":"MIDDLE"},"myRole":"MIDDLE",)"
            R"("allies":[{"championId":0,"summonerId":12,"isLocked":false,"role":null}],)"
            R"("enemies":[{"championId":64,"summonerId":0,"isLocked":true,"role":null}],"phase":"finalizing"})");
}

TEST(champ_select, phase_rule) {
  struct Case {
    bool me, ally, enemy;
    ChampSelectPhase phase;
  };
  // The local player's lock is looked at first: 0,1,1 is still Picking. Once it is there, one open
  // pick on either team gives Finalizing, and 1,1,1 gives Complete.
  const Case cases[] = {
      {false, false, false, ChampSelectPhase::Picking},  {false, true, true, ChampSelectPhase::Picking},
      {true, false, true, ChampSelectPhase::Finalizing}, {true, true, false, ChampSelectPhase::Finalizing},
      {true, true, true, ChampSelectPhase::Complete},
  };
  for (const auto& c : cases)
    EXPECT_EQ(champ_select_state_from_session(session(picks(c.me, c.ally, c.enemy))).phase, c.phase)
        << c.me << c.ally << c.enemy;

  // Alone and locked: complete.
  auto alone = champ_select_state_from_session(
      session(R"({"localPlayerCellId":3,"myTeam":[{"cellId":3,"championId":1,"summonerId":1}],"theirTeam":[],)"
              R"("actions":[[{"actorCellId":3,"type":"pick","completed":true}]]})"));
  // With no ally or enemy there is nobody left to wait for, so the player's own lock is enough.
  EXPECT_EQ(alone.phase, ChampSelectPhase::Complete);
  // No action groups: nobody locked.
  auto none = champ_select_state_from_session(
      session(R"({"localPlayerCellId":3,"myTeam":[{"cellId":3,"championId":1,"summonerId":1}],"theirTeam":[]})"));
  EXPECT_EQ(none.phase, ChampSelectPhase::Picking);
  // The champion is present although the session has no "actions" member, so a missing member must
  // parse as no actions.
  EXPECT_FALSE(none.myChampion->isLocked);
}

TEST(champ_select, locked_rule_and_local_player) {
  // A capital P, an uncompleted pick, a ban: nobody locked. A spectator's -1 cell: no local player.
  auto s = champ_select_state_from_session(session(
      R"({"localPlayerCellId":-1,"myTeam":[{"cellId":0,"championId":1,"summonerId":1},{"cellId":1,"championId":2,"summonerId":2}],)"
      R"("theirTeam":[{"cellId":5,"championId":3,"summonerId":3}],)"
      R"("actions":[[{"actorCellId":0,"type":"Pick","completed":true},{"actorCellId":1,"type":"pick","completed":false}],)"
      R"([{"actorCellId":5,"type":"ban","completed":true}],[{}]]})"));
  // No team entry has cell -1, so both entries of myTeam become allies and neither champion nor
  // role is filled in.
  EXPECT_FALSE(s.myChampion);
  EXPECT_FALSE(s.myRole);
  ASSERT_EQ(s.allies.size(), 2u);
  EXPECT_FALSE(s.allies[0].isLocked);
  EXPECT_FALSE(s.allies[1].isLocked);
  // The last action group holds an object without members, which must neither fail the parse nor
  // lock a player.
  EXPECT_FALSE(s.enemies[0].isLocked);
  EXPECT_EQ(s.phase, ChampSelectPhase::Picking);

  // Two entries with the local cell: the first is the local player, neither is an ally.
  auto twice = champ_select_state_from_session(session(
      R"({"localPlayerCellId":4,"myTeam":[{"cellId":4,"championId":10,"summonerId":1,"assignedPosition":"utility"},)"
      R"({"cellId":4,"championId":20,"summonerId":2},{"cellId":7,"championId":30,"summonerId":3,"assignedPosition":"jungle"}],"theirTeam":[]})"));
  // Champion 10 comes from the first entry. The second, with 20, is dropped altogether, which
  // leaves cell 7 with champion 30 as the single ally.
  EXPECT_EQ(twice.myChampion->championId, 10);
  EXPECT_EQ(twice.myRole, "UTILITY");
  ASSERT_EQ(twice.allies.size(), 1u);
  EXPECT_EQ(twice.allies[0].championId, 30);
  EXPECT_EQ(twice.allies[0].role, "JUNGLE");
}

TEST(champ_select, roles_upper_case_fully) {
  auto s = champ_select_state_from_session(session(
      R"({"localPlayerCellId":1,"myTeam":[{"cellId":1,"championId":1,"summonerId":1,"assignedPosition":"stra\u00dfe"}],"theirTeam":[]})"));
  // The sharp s has no one-letter form in full upper-casing and becomes SS, so six letters turn
  // into seven. A conversion letter by letter would fail here.
  EXPECT_EQ(s.myRole, "STRASSE");
}

TEST(champ_select, empty_states) {
  EXPECT_EQ(
      to_json(not_in_champ_select_state()),
      R"({"status":"not_in_champ_select","inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})");
  EXPECT_EQ(
      to_json(disconnected_champ_select_state()),
      R"({"status":"disconnected","inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})");
}

TEST(champ_select, current_champion) {
  // The champion counts as current before the pick is completed.
  EXPECT_EQ(find_current_champion_id(session(picks(false, false, false))), 157);
  auto unpicked =
      session(R"({"localPlayerCellId":2,"myTeam":[{"cellId":2,"championId":0,"summonerId":1}],"theirTeam":[]})");
  // Champion id 0 means that nothing is picked yet, so the result is empty and not 0.
  EXPECT_FALSE(find_current_champion_id(unpicked));
  auto absent =
      session(R"({"localPlayerCellId":-1,"myTeam":[{"cellId":2,"championId":5,"summonerId":1}],"theirTeam":[]})");
  EXPECT_FALSE(find_current_champion_id(absent));
}
