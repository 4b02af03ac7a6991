/*
 * Sends commands by name with JSON arguments and compares the reply texts, then checks how the
 * state's locks act under them. The fixture can wait for a reply or hand back a future, so a test
 * can hold a lock itself and see which commands still answer. Failures that are hard to provoke in
 * a real command come from handmade command definitions given to run_command. The fair_mutex tests
 * use a locked value alone, without a state. Where a test needs waiters in place, it spins on
 * queued(), which counts the holder as well as those waiting.
 */
#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.hpp"
#include "app/commands.hpp"
#include "common/json_record.hpp"
#include "records/live.hpp"
#include "support/match_fixture.hpp"

using namespace korvane;
using korvane::test::AppFixture;
using korvane::test::make_item;

namespace {

// Looks at the future without waiting. False means only that no reply has come yet, so it shows a
// blocked command only while the test holds the lock that the command needs.
bool ready(const std::future<CommandReply>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Gives a recommender that has no statistics. SQLite takes a file of zero length as an empty
// database, and opening checks no tables, so this succeeds; the queries then find no tables and
// the recommendation falls through its evidence levels. The file must be written first, because a
// missing one is an error. The folder belongs to the caller, who keeps it for as long as the
// recommender is in use.
std::unique_ptr<PoisonLocked<ThreatRecommender>> empty_threat_db(const test::TempDir& dir) {
  test::write_file(dir / "threat_stats.db", "");
  auto rec = open_threat_recommender((dir / "threat_stats.db").string());
  if (!rec) throw std::runtime_error(rec.error().message);
  return std::make_unique<PoisonLocked<ThreatRecommender>>(std::move(*rec));
}

}  // namespace

TEST(dispatcher, table_holds_the_26_names_with_four_in_place) {
  // The size check below fails when a command is added to the table but not here, and the lookups
  // fail when one is removed or renamed. A new command therefore needs an entry in this list and a
  // new count.
  const std::vector<std::string> all = {"get_threat_recommendation",
                                        "get_optimal_build",
                                        "get_legendary_items",
                                        "get_gold_efficiency",
                                        "get_data_status",
                                        "get_threat_analysis",
                                        "get_recommendation",
                                        "get_last_match",
                                        "get_all_items",
                                        "test_engine",
                                        "get_item",
                                        "poll_live_game",
                                        "connect_to_lcu",
                                        "push_rune_page",
                                        "check_live_game",
                                        "sync_items_meraki",
                                        "get_connection_status",
                                        "poll_champ_select",
                                        "sync_items",
                                        "push_item_set",
                                        "get_current_champion",
                                        "check_lcu_available",
                                        "get_ml_recommendation",
                                        "get_adaptive_recommendation",
                                        "check_adaptive_model_available",
                                        "check_threat_recommender_available"};
  // These commands run on the caller's thread. The flag is compared for every name, so a command
  // that gains or loses it without a change here fails the test.
  const std::set<std::string> in_place = {"get_ml_recommendation", "get_adaptive_recommendation",
                                          "check_adaptive_model_available", "check_threat_recommender_available"};
  const std::set<std::string> polls = {"poll_champ_select", "poll_live_game", "get_connection_status",
                                       "check_live_game"};
  EXPECT_EQ(command_table().size(), 26u);
  for (const auto& name : all) {
    const CommandDef* def = find_command(name);
    ASSERT_NE(def, nullptr) << name;
    EXPECT_EQ(def->in_place, in_place.count(name) == 1) << name;
    EXPECT_EQ(def->shares_answer, polls.count(name) == 1) << name;
  }
}

// The check that app/commands.hpp holds to: a second command of a name fails to compile.
static_assert(names_distinct(CommandList<Command<"get_item", &get_item>, Command<"get_items", &get_item>>{}));
// The repeated names stand apart and have different handlers, so a check that compared only
// neighbours, or names together with handlers, would miss them.
static_assert(!names_distinct(CommandList<Command<"get_item", &get_item>, Command<"test_engine", &test_engine>,
                                          Command<"get_item", &get_all_items>>{}));

TEST(dispatcher, unknown_names_are_not_found) {
  AppFixture f;
  // Names match exactly: wrong case, one letter too many or too few, a leading space and the empty
  // name are all refused, and the reply quotes the name as it was sent.
  for (const char* name : {"GET_ITEM", "get_itemx", "get_ite", "Get_item", "", " get_item", "plugin:opener|open"}) {
    const CommandReply r = f.call(name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.text, std::string("Command ") + name + " not found");
  }
}

TEST(dispatcher, unreadable_arguments_name_the_first_bad_key) {
  AppFixture f;
  struct Row {
    const char* cmd;
    const char* args;
    const char* error;
  };
  // Arguments are read in the command's own order and the first bad one is reported. The three
  // get_threat_recommendation rows show this: all three keys are bad at first, and as each is
  // corrected the next is named. Numbers are judged by how they are written, so 3087.0 and 1e3 are
  // floating point although their values are whole. 2147483648 is one above the largest i32, and
  // 4294967296 would become 0 if it were cut to 32 bits. Keys are case-sensitive, and no arguments
  // at all read like a missing key.
  const Row rows[] = {
      {"get_item", R"({"itemId": 3087.0})",
       "invalid args `itemId` for command `get_item`: invalid type: floating point `3087.0`, expected i32"},
      {"get_item", R"({"itemId": 1e3})",
       "invalid args `itemId` for command `get_item`: invalid type: floating point `1000.0`, expected i32"},
      {"get_item", R"({"itemId": 2147483648})",
       "invalid args `itemId` for command `get_item`: invalid value: integer `2147483648`, expected i32"},
      {"get_item", R"({"itemId": 4294967296})",
       "invalid args `itemId` for command `get_item`: invalid value: integer `4294967296`, expected i32"},
      // Beyond 64 bits: the integer as it was sent, not as a double.
      {"get_item", R"({"itemId": 18446744073709551616})",
       "invalid args `itemId` for command `get_item`: invalid value: integer `18446744073709551616`, expected i32"},
      {"get_adaptive_recommendation", R"({"liveState": {"pollingState": "connected", "myGold": 18446744073709551616}})",
       "invalid args `liveState` for command `get_adaptive_recommendation`: invalid value: integer "
       "`18446744073709551616`, expected i32"},
      {"get_item", R"({"itemId": "3"})",
       "invalid args `itemId` for command `get_item`: invalid type: string \"3\", expected i32"},
      {"get_item", R"({"itemId": null})",
       "invalid args `itemId` for command `get_item`: invalid type: null, expected i32"},
      {"get_item", R"({"itemid": 3087})",
       "invalid args `itemId` for command `get_item`: command get_item missing required key itemId"},
      {"get_item", "", "invalid args `itemId` for command `get_item`: command get_item missing required key itemId"},
      {"get_threat_recommendation", R"({"role": 1, "enemyChampionId": 157.0, "goldDiff": 3000000000})",
       "invalid args `role` for command `get_threat_recommendation`: invalid type: integer `1`, expected a string"},
      {"get_threat_recommendation", R"({"role": "MIDDLE", "enemyChampionId": 157.0, "goldDiff": 3000000000})",
       "invalid args `enemyChampionId` for command `get_threat_recommendation`: invalid type: floating point `157.0`, "
       "expected i64"},
      {"get_threat_recommendation", R"({"role": "MIDDLE", "enemyChampionId": 157, "goldDiff": 3000000000})",
       "invalid args `goldDiff` for command `get_threat_recommendation`: invalid value: integer `3000000000`, expected "
       "i32"},
      {"get_optimal_build", R"({"myChampionId": 1})",
       "invalid args `enemyChampionIds` for command `get_optimal_build`: command get_optimal_build missing required "
       "key enemyChampionIds"},
      {"get_gold_efficiency", R"({"itemId": 1.5})",
       "invalid args `itemId` for command `get_gold_efficiency`: invalid type: floating point `1.5`, expected i32"},
      {"get_recommendation", R"({"champion": "Jayce", "role": "TOP", "enemies": [1]})",
       "invalid args `enemies` for command `get_recommendation`: invalid type: integer `1`, expected a string"},
      {"push_rune_page", R"({"name": "Korvane Runes", "primaryStyle": -1})",
       "invalid args `primaryStyle` for command `push_rune_page`: invalid value: integer `-1`, expected u32"},
      {"push_rune_page",
       R"({"name": "p", "primaryStyle": 8000, "secondaryStyle": 8100, "selections": [1], "statShards": [8000.5]})",
       "invalid args `statShards` for command `push_rune_page`: invalid type: floating point `8000.5`, expected u32"},
      {"get_ml_recommendation", R"({"championId": 1, "role": "TOP", "enemies": []})",
       "invalid args `currentItems` for command `get_ml_recommendation`: command get_ml_recommendation missing "
       "required key currentItems"},
      {"get_ml_recommendation",
       R"({"championId": 1, "role": "TOP", "enemies": [], "currentItems": [], "enemyChampionIds": "x"})",
       "invalid args `enemyChampionIds` for command `get_ml_recommendation`: invalid type: string \"x\", expected a "
       "sequence"},
      {"get_threat_analysis", R"({"enemies": [{"championId": 1}]})",
       "invalid args `enemies` for command `get_threat_analysis`: missing field `championName`"},
  };
  // One fixture serves all rows, since a call refused for its arguments changes nothing that a
  // later row depends on.
  for (const auto& r : rows) {
    const CommandReply reply = f.call(r.cmd, r.args);
    EXPECT_FALSE(reply.ok) << r.cmd << " " << r.args;
    EXPECT_EQ(reply.text, r.error) << r.cmd << " " << r.args;
  }
}

TEST(dispatcher, optional_arguments_and_extra_keys) {
  AppFixture f;
  // The text lacks its last closing brace on purpose: each call below either closes it at once or
  // adds more keys first. The extra key is unknown to the command and must be ignored.
  const char* base = R"({"championId": 1, "role": "TOP", "enemies": [], "currentItems": [], "extra": {"x": 1})";
  const CommandReply absent = f.call("get_ml_recommendation", std::string(base) + "}");
  ASSERT_TRUE(absent.ok) << absent.text;
  const CommandReply nulls =
      f.call("get_ml_recommendation", std::string(base) + R"(, "enemyChampionIds": null, "gameState": null})");
  ASSERT_TRUE(nulls.ok) << nulls.text;
  // An optional argument sent as null has to give the same answer as one left out.
  EXPECT_EQ(absent.text, nulls.text);
  EXPECT_EQ(f.call("check_threat_recommender_available", R"({"whatever": [1, 2]})").text, "false");
  EXPECT_EQ(f.call("check_adaptive_model_available").text, "false");
}

TEST(dispatcher, catalogue_commands) {
  AppFixture f;
  // The first half runs on an empty catalogue. An unknown id is an answer of null for get_item but
  // an error for get_gold_efficiency.
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":0,"ddragon_version":null})");
  EXPECT_EQ(f.call("get_all_items").text, "[]");
  EXPECT_EQ(f.call("get_legendary_items").text, "[]");
  EXPECT_EQ(f.call("get_item", R"({"itemId": 3087})").text, "null");
  EXPECT_EQ(f.call("test_engine").text, R"("Generated build with 0 items, total cost: 0")");
  EXPECT_EQ(f.call("get_gold_efficiency", R"({"itemId": -5})").text, "Item -5 not found");
  // The match statistics live at a fixed path beside the project folder.
  EXPECT_EQ(f.call("get_recommendation", R"({"champion": "Jayce", "role": "TOP", "enemies": []})").text,
            "Match database error: Match database not found at " + (f.dir / "data" / "matches.db").string() +
                ". Run data sync first.");

  const Item cheap = make_item(1001, "Boots", ItemCategory::Boots, 300);
  const Item big = make_item(3087, "Statikk", ItemCategory::Legendary, 2900);
  // These writes go through the state's own connection, so the next command sees them. No lock is
  // taken, because no command is running at this point: each call above waited for its reply.
  ASSERT_TRUE(upsert_item(*f.items, cheap));
  ASSERT_TRUE(upsert_item(*f.items, big));
  ASSERT_TRUE(set_meta(*f.items, "ddragon_version", "14.24.1"));

  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":2,"ddragon_version":"14.24.1"})");
  EXPECT_EQ(f.call("get_item", R"({"itemId": 3087})").text, to_json(big));
  // The dearer item comes first, although it has the higher id and was written last.
  EXPECT_EQ(f.call("get_all_items").text, "[" + to_json(big) + "," + to_json(cheap) + "]");
  EXPECT_EQ(f.call("get_legendary_items").text, "[" + to_json(big) + "]");
  const CommandReply built = f.call("test_engine");
  // The boots are in the catalogue but not in the build: the total of 2900 is the legendary item
  // alone.
  EXPECT_EQ(built.text, R"("Generated build with 1 items, total cost: 2900")");
  const CommandReply optimal = f.call("get_optimal_build", R"({"myChampionId": 1, "enemyChampionIds": []})");
  ASSERT_TRUE(optimal.ok) << optimal.text;
  // Position 0 means that the reply starts with this text, so the test fixes the first item and
  // leaves the rest of the build open.
  EXPECT_EQ(optimal.text.find(R"({"items":[{"id":3087,)"), 0u);
}

TEST(dispatcher, text_that_is_not_utf8_never_breaks_an_answer) {
  AppFixture f;
  // The byte ff can never occur in UTF-8, and c3 needs a continuation byte, which "(" is not. Each
  // of the two becomes one replacement character (ef bf bd), and the bracket after them must
  // survive.
  const CommandDef refused{"refused", false, [](AppState&, const JsonValue&, std::string_view) -> JsonReply {
                             return err(std::string("Failed to create rune page: 400 Bad Request - \xff\xc3("));
                           }};
  const CommandReply r = run_command(refused, *f.state, JsonValue());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Failed to create rune page: 400 Bad Request - \xef\xbf\xbd\xef\xbf\xbd(");
  // An argument's bytes, quoted in the rejection (the reader never makes such a text; a caller may).
  const CommandReply rejected =
      f.call("get_item", JsonValue::make_object({{"itemId", JsonValue::make_string("\xff")}}));
  EXPECT_FALSE(rejected.ok);
  EXPECT_EQ(rejected.text,
            "invalid args `itemId` for command `get_item`: invalid type: string \"\xef\xbf\xbd\", expected i32");
}

TEST(dispatcher, in_place_answers_on_the_callers_thread_and_tasks_elsewhere) {
  AppFixture f;
  const auto caller = std::this_thread::get_id();
  // The callback writes these locals by reference and they are read without a lock. That works
  // because an in-place command has called back before dispatch returns.
  std::thread::id in_place_thread, task_thread;
  bool in_place_done = false;
  f.core->dispatch("check_threat_recommender_available", JsonValue(), [&](CommandReply) {
    in_place_thread = std::this_thread::get_id();
    in_place_done = true;
  });
  EXPECT_TRUE(in_place_done);
  EXPECT_EQ(in_place_thread, caller);

  // A task replies from another thread, so its thread id travels through a promise. Fetching the
  // future after the dispatch loses nothing, since the promise keeps a value that was set earlier.
  std::promise<std::thread::id> p;
  f.core->dispatch("get_data_status", JsonValue(), [&](CommandReply) { p.set_value(std::this_thread::get_id()); });
  auto fut = p.get_future();
  ASSERT_EQ(fut.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_NE(fut.get(), caller);
}

TEST(dispatcher, a_body_that_throws_becomes_a_rejection) {
  AppFixture f;
  // The exception must not leave run_command: it becomes a rejection that carries the command's
  // name and the exception's text.
  const CommandDef throws{"boom", false, [](AppState&, const JsonValue&, std::string_view) -> JsonReply {
                            throw std::runtime_error("disk on fire");
                          }};
  const CommandReply r = run_command(throws, *f.state, JsonValue());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Command boom failed: disk on fire");
  // Running out of memory has a wording of its own instead of the text that bad_alloc carries.
  const CommandDef alloc{"big", false,
                         [](AppState&, const JsonValue&, std::string_view) -> JsonReply { throw std::bad_alloc(); }};
  EXPECT_EQ(run_command(alloc, *f.state, JsonValue()).text, "Command big failed: out of memory");
  // The state's locks are free afterwards.
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":0,"ddragon_version":null})");
}

TEST(dispatcher, waiting_for_a_lock_blocks_only_its_own_command) {
  AppFixture f;
  // The test itself holds the database lock, so the two commands started next cannot finish until
  // it is released.
  auto held = f.state->db.lock();  // as a long item sync would

  auto item = f.start("get_item", R"({"itemId": 1})");
  auto status = f.start("get_data_status");
  // Argument errors answer without the lock.
  const CommandReply bad = f.call("get_item", R"({"itemId": 1.0})");
  EXPECT_FALSE(bad.ok);
  // Commands on other members answer meanwhile.
  EXPECT_EQ(f.call("get_threat_analysis", R"({"enemies": []})").text,
            R"({"primary":null,"secondary":[],"lowThreat":[],"teamComposition":{"physicalCount":0,"magicCount":0,)"
            R"("tankCount":0,"hasHealing":false,"hasShielding":false,"dominantDamage":""}})");
  EXPECT_EQ(f.call("get_threat_recommendation", R"({"role": "", "enemyChampionId": 1, "goldDiff": 0})").text,
            "Threat recommender not available");
  // By now other commands have been answered, so these two are held up by the lock and not by a
  // dispatcher that has stopped working.
  EXPECT_FALSE(ready(item));
  EXPECT_FALSE(ready(status));

  // The release must come before the waits below; otherwise they would run into the fixture's time
  // limit.
  held.release();
  EXPECT_EQ(AppFixture::wait(std::move(item)).text, "null");
  EXPECT_TRUE(AppFixture::wait(std::move(status)).ok);
}

TEST(dispatcher, closing_the_state_drops_the_calls_that_wait_for_a_lock) {
  AppFixture f;
  auto held = f.state->db.lock();  // a running command keeps what it holds
  auto all_items = f.start("get_all_items");
  auto sync = f.start("sync_items");
  while (f.state->db.mutex().queued() < 3) std::this_thread::yield();
  // The loop above waits for three in the queue, this test's own lock and the two commands, so
  // that closing meets calls that are already waiting and not calls still on their way.
  f.state->close();
  EXPECT_EQ(AppFixture::wait(std::move(all_items)).text, "Command get_all_items cancelled: the program is closing");
  EXPECT_EQ(AppFixture::wait(std::move(sync)).text, "Command sync_items cancelled: the program is closing");
  // A call that arrives after closing gets the same text as those that were waiting.
  EXPECT_EQ(f.call("get_item", R"({"itemId": 1})").text, "Command get_item cancelled: the program is closing");
  EXPECT_TRUE(f.call("check_lcu_available").ok);  // takes no lock
  // Closing takes nothing from a lock already granted: the holder can still query the database
  // through it.
  EXPECT_TRUE(count_items(*held));
}

TEST(fair_mutex, closing_wakes_every_waiter_and_refuses_later_locks) {
  FairLocked<int> value(0);
  // Holding the lock here forces the four threads to queue, so none of them can get through before
  // the close.
  auto held = value.lock();
  std::vector<std::thread> threads;
  std::atomic<int> cancelled{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      try {
        // Had the lock been granted, the guard would be dropped at once and the counter left
        // alone. A count of four therefore means that each thread was refused.
        value.lock();
      } catch (const LockCancelled&) {
        ++cancelled;
      }
    });
  }
  while (value.mutex().queued() != 5) std::this_thread::yield();
  // The loop above waits for five in the queue, the holder and four waiters; closing earlier would
  // test late arrivals instead of waiters that have to be woken.
  value.close();
  for (auto& t : threads) t.join();
  EXPECT_EQ(cancelled, 4);
  EXPECT_THROW(value.lock(), LockCancelled);
  *held = 7;  // the holder's lock stays good
  held.release();
}

TEST(dispatcher, threat_recommendation_locks) {
  // Declared before the fixture and so destroyed after it: the recommender's connection is gone
  // before its folder is removed.
  test::TempDir tmp;
  // The tags are keyed by the champion id as text, so the argument -7 finds the entry "-7". Mage
  // and Assassin together are classed as ap_assassin.
  AppFixture f(ChampionTagMap{{"-7", {"Mage", "Assassin"}}}, {}, empty_threat_db(tmp));
  EXPECT_EQ(f.call("check_threat_recommender_available").text, "true");
  const char* args = R"({"role": "", "enemyChampionId": -7, "goldDiff": 2500})";
  const CommandReply ok = f.call("get_threat_recommendation", args);
  ASSERT_TRUE(ok.ok) << ok.text;
  EXPECT_NE(ok.text.find(R"("ap_assassin")"), std::string::npos) << ok.text;

  // While another command holds champion_tags the recommendation waits for it.
  auto tags = f.state->champion_tags.lock();
  auto waiting = f.start("get_threat_recommendation", args);
  auto analysis = f.start("get_threat_analysis", R"({"enemies": []})");
  // The catalogue needs no champion tags, so this command must answer while the two above it are
  // waiting.
  EXPECT_TRUE(AppFixture::wait(f.start("get_data_status")).ok);
  EXPECT_FALSE(ready(waiting));
  EXPECT_FALSE(ready(analysis));
  tags.release();
  EXPECT_TRUE(AppFixture::wait(std::move(waiting)).ok);
  EXPECT_TRUE(AppFixture::wait(std::move(analysis)).ok);

  // A holder that failed inside leaves the lock poisoned for the rest of the run.
  try {
    // The exception destroys the guard while the stack unwinds, and that is what marks the lock as
    // poisoned. A guard released in the normal way leaves it usable, as the calls before this
    // show.
    auto g = f.state->threat_recommender->lock();
    throw std::runtime_error("query blew up");
  } catch (const std::runtime_error&) {
  }
  // The same arguments worked before, so the rejection comes from the lock alone.
  const CommandReply poisoned = f.call("get_threat_recommendation", args);
  EXPECT_FALSE(poisoned.ok);
  EXPECT_EQ(poisoned.text, "Failed to lock threat recommender: poisoned lock: another task failed inside");
}

TEST(dispatcher, adaptive_recommendation_reads_the_whole_live_state) {
  LiveGameState live;
  live.pollingState = LivePollingState::Connected;
  live.gameTime = 1000;
  live.myGold = 7000;
  // Serialising a full record puts every field of the live state into the arguments, so the first
  // two calls differ only in whether the record is complete.
  const std::string args = R"({"liveState": )" + to_json(live) + "}";
  {
    AppFixture f;
    EXPECT_EQ(f.call("get_adaptive_recommendation", args).text,
              "Adaptive model not loaded. ONNX model file not found.");
    // The missing field is reported although no model is loaded either: arguments are read before
    // the command looks for its model.
    const CommandReply partial = f.call("get_adaptive_recommendation", R"({"liveState": {"pollingState": "waiting"}})");
    EXPECT_EQ(partial.text,
              "invalid args `liveState` for command `get_adaptive_recommendation`: missing field `gameMode`");
  }
  auto m = load_adaptive_model(std::filesystem::path(KORVANE_TEST_MODELS_DIR) / "item_cost.onnx");
  ASSERT_TRUE(m) << m.error().message();
  AppFixture f({}, {}, nullptr, std::make_shared<PoisonLocked<AdaptiveModel>>(std::move(*m)));
  EXPECT_EQ(f.call("check_adaptive_model_available").text, "true");
  const CommandReply r = f.call("get_adaptive_recommendation", args);
  ASSERT_TRUE(r.ok) << r.text;
  // Only the version and the game context are compared, so the test does not depend on which items
  // the model picks. 7000 gold at 1000 seconds counts as ahead in the mid game.
  EXPECT_NE(r.text.find(R"("modelVersion":"1.0.0","gameContext":{"gamePhase":"mid","goldState":"ahead"})"),
            std::string::npos)
      << r.text;
}

TEST(fair_mutex, waiters_are_served_first_come_first_served) {
  FairLocked<std::vector<int>> order;
  auto held = order.lock();
  std::vector<std::thread> threads;
  for (int i = 0; i < 5; ++i) {
    // The index is captured by value because the loop goes on changing it. The guard lives until
    // the end of the statement, so the append happens under the lock.
    threads.emplace_back([&, i] { order.lock()->push_back(i); });
    while (order.mutex().queued() != static_cast<uint64_t>(i + 2)) std::this_thread::yield();
  }
  // The list is still empty here; the waiters append one after another once the lock is free, so
  // the list records the order in which they were served.
  held.release();
  for (auto& t : threads) t.join();
  EXPECT_EQ(*order.lock(), (std::vector<int>{0, 1, 2, 3, 4}));
}
