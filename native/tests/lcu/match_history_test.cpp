/*
 * Builds match records in code and checks how a game is reduced to the player's own result and the
 * enemy team, down to the JSON text. A game without participants gives no match.
 */
#include "lcu/match_history.hpp"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

MatchParticipant participant(int64_t champion, int64_t team) {
  MatchParticipant p;
  p.championId = champion;
  p.teamId = team;
  return p;
}

}  // namespace

TEST(match_history, last_match_from_games) {
  MatchHistoryGame empty;
  empty.gameId = 1;
  MatchHistoryGame game;
  game.gameId = 2;
  game.gameCreation = 1700000000000;
  game.gameDuration = 1800;
  MatchParticipant me = participant(103, 100);
  // Filled by position: win, kills, deaths, assists, damage, gold, then item0 to item6. The JSON
  // below keeps the zero slots but leaves out item6, here 3340.
  me.stats = {true, 5, 2, 9, 25000, 12000, 3020, 0, 3089, 0, 0, 3157, 3340};
  // Every team other than the player's 100 counts as the enemy, so 300 is listed along with 200,
  // in the given order.
  game.participants = {me, participant(222, 200), participant(99, 100), participant(64, 200), participant(1, 300)};

  auto matches = collect_last_matches({empty, game});
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(to_json(matches[0]),
            R"({"gameId":2,"gameCreation":1700000000000,"gameDuration":1800,"win":true,"championId":103,"kills":5,)"
            R"("deaths":2,"assists":9,"totalDamageDealt":25000,"goldEarned":12000,"items":[3020,0,3089,0,0,3157],)"
            R"("enemyTeam":[{"championId":222,"championName":""},{"championId":64,"championName":""},)"
            R"({"championId":1,"championName":""}]})");

  EXPECT_FALSE(last_match_from_game(empty));
  EXPECT_TRUE(collect_enemy_team({participant(1, 100), participant(2, 100)}, 100).empty());
}
