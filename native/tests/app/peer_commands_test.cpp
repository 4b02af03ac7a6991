// The commands that talk to peers, against the fake League client, game,
// static-data and community services.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "app/app_fixture.hpp"
#include "app/sync_commands.hpp"
#include "support/fake_https.hpp"
#include "support/fake_league.hpp"
#include "support/fixture.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
using namespace korvane::test;

namespace {

// A zero wait makes this a look at the future that never blocks.
bool ready(const std::future<CommandReply>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A static-data item record with the required members.
std::string ddragon_item(const char* name, int total) {
  // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The total
  // doubles as the base price.
  return std::string(R"({"name":")") + name + R"(","description":"<mainText></mainText>","gold":{"base":)" +
         std::to_string(total) + R"(,"total":)" + std::to_string(total) + R"(,"sell":1,"purchasable":true},)" +
         R"("maps":{"11":true},"into":[]})";
}

// Counts requests whatever their method or reply, so a request that was answered with an error
// counts too.
size_t count_path(const FakeHttpsServer& s, std::string_view path) {
  size_t n = 0;
  for (const auto& r : s.requests()) n += r.path == path;
  return n;
}

}  // namespace

TEST(item_sync, static_data_sync_writes_and_then_skips) {
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1","15.0.1"])"));
  // Three of the seven keys are taken: 1001, +3006 (stored as 3006) and -7. Zero, "12a", the empty
  // key and 2147483648, one above the largest int32_t, are skipped without failing the sync.
  ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json",
             Reply::json(R"({"type":"item","data":{"1001":)" + ddragon_item("Boots", 300) + R"(,"+3006":)" +
                         ddragon_item("Greaves", 1100) + R"(,"-7":)" + ddragon_item("Odd", 5) + R"(,"0":)" +
                         ddragon_item("Zero", 1) + R"(,"12a":)" + ddragon_item("Letter", 1) + R"(,"2147483648":)" +
                         ddragon_item("Big", 1) + R"(,"":)" + ddragon_item("Empty", 1) + "}}"));
  // The base sends the sync to the local server, and the root lets that server's test certificate
  // pass the TLS check.
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  // The newest version already recorded, but an empty catalogue: downloaded all the same.
  ASSERT_TRUE(set_meta(*f.items, "ddragon_version", "15.1.1"));
  EXPECT_EQ(f.call("sync_items").text, "3");
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":3,"ddragon_version":"15.1.1"})");
  // A negative key is kept with its sign, so the item is found under -7.
  EXPECT_EQ(f.call("get_item", R"({"itemId": -7})").ok, true);
  EXPECT_NE(f.call("get_item", R"({"itemId": 3006})").text, "null");
  // The same version and a full catalogue: the count, no download.
  EXPECT_EQ(f.call("sync_items").text, "3");
  EXPECT_EQ(count_path(ddragon, "/cdn/15.1.1/data/en_US/item.json"), 1u);
  EXPECT_EQ(count_path(ddragon, "/api/versions.json"), 1u);  // the version is kept
}

TEST(item_sync, static_data_failures) {
  struct Row {
    const char* name;
    Reply versions;
    Reply items;
    std::string error;
  };
  // Three different faults end in one message: the 503 page is reported as a body that does not
  // decode, not by its status.
  const Row rows[] = {
      {"item file without data", Reply::json(R"(["15.1.1"])"), Reply::json("{}"),
       "HTTP request failed: error decoding response body"},
      {"record without gold", Reply::json(R"(["15.1.1"])"),
       Reply::json(R"({"data":{"1001":{"name":"a","description":"b"}}})"),
       "HTTP request failed: error decoding response body"},
      {"an error page", Reply::json(R"(["15.1.1"])"), Reply::text("<html>", 503, "text/html"),
       "HTTP request failed: error decoding response body"},
  };
  for (const auto& r : rows) {
    // A new server and app for each row, so no catalogue or kept version carries over from the row
    // before.
    FakeHttpsServer ddragon;
    ddragon.on("GET", "/api/versions.json", r.versions);
    ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json", r.items);
    AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
      s.static_data_base = ddragon.base_url();
      s.public_root_pem = test_pki().root_pem;
    });
    EXPECT_EQ(f.call("sync_items").text, r.error) << r.name;
    // A failed sync leaves no trace: no items, and no version recorded.
    EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":0,"ddragon_version":null})") << r.name;
  }
  // An empty version list: the fallback version.
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json("[]"));
  // An empty "data" object is a valid document with 0 items, and its version is recorded; the "{}"
  // row above, with no "data" at all, is an error.
  ddragon.on("GET", "/cdn/14.24.1/data/en_US/item.json", Reply::json(R"({"data":{}})"));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  EXPECT_EQ(f.call("sync_items").text, "0");
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":0,"ddragon_version":"14.24.1"})");
}

TEST(item_sync, community_sync) {
  FakeHttpsServer community;
  // One record of four is stored. Its inner id, 3006, counts and not its key, 1001; the others
  // drop out for being removed, having no shop entry, or being tied to one champion.
  community.on(
      "GET", "/riot/lol/resources/latest/en-US/items.json",
      Reply::json(R"({"1001":{"id":3006,"name":"Greaves","shop":{"purchasable":true,"prices":{"total":1100}}},)"
                  R"("2":{"id":2,"removed":true,"shop":{"purchasable":true}},)"
                  R"("3":{"id":3,"name":"No shop"},)"
                  R"("4":{"id":4,"requiredChampion":"Gangplank","shop":{"purchasable":true}}})"));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.community_base = community.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  // No mappings file yet: nothing requested, nothing locked.
  const CommandReply missing = f.call("sync_items_meraki");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.text.find("Failed to load passive mappings: "), 0u) << missing.text;
  EXPECT_EQ(community.request_count(), 0u);

  // A key that is not a number fails the whole mappings file; it is not skipped like a bad item
  // key in the static data.
  write_file(f.state->settings.resource_dir / "passive_mappings.json", R"({"items":{"12a":["SLOW"]}})");
  EXPECT_EQ(f.call("sync_items_meraki").text.find("Failed to load passive mappings: "), 0u);

  // An unknown passive name is passed over: NOPE adds nothing, and the stored value is 1024, a
  // single bit, from SPEED alone.
  write_file(f.state->settings.resource_dir / "passive_mappings.json", R"({"items":{"3006":["SPEED","NOPE"]}})");
  EXPECT_EQ(f.call("sync_items_meraki").text, "1");
  const CommandReply item = f.call("get_item", R"({"itemId": 3006})");
  EXPECT_NE(item.text.find(R"("passives":1024)"), std::string::npos) << item.text;
  // This sync adds items but records no static-data version.
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":1,"ddragon_version":null})");
}

// Both services' items reach the catalogue in one unit: the community document gives
// percentages in points, in either field; the static data gives fractions.
TEST(item_sync, both_syncs_store_percentages_as_fractions) {
  // stats is raw JSON text placed in the record as it stands, so callers pass a complete object.
  const auto community_item = [](int id, int total, const char* stats) {
    return "\"" + std::to_string(id) + R"(":{"id":)" + std::to_string(id) + R"(,"tier":1,"stats":)" + stats +
           R"(,"shop":{"purchasable":true,"prices":{"total":)" + std::to_string(total) + "}}}";
  };
  FakeHttpsServer community;
  // The four items cover both fields: critical chance 15 in "percent" must become 0.15, attack
  // speed 12 in "flat" must become 0.12, and health regeneration 100 must become 1.0.
  community.on("GET", "/riot/lol/resources/latest/en-US/items.json",
               Reply::json("{" + community_item(1018, 600, R"({"criticalStrikeChance":{"flat":0,"percent":15}})") +
                           "," + community_item(1042, 300, R"({"attackSpeed":{"flat":12,"percent":0}})") + "," +
                           community_item(3072, 3400,
                                          R"({"attackDamage":{"flat":55},"criticalStrikeChance":{"percent":20},)"
                                          R"("lifesteal":{"flat":0,"percent":18}})") +
                           "," + community_item(1006, 300, R"({"healthRegen":{"flat":0,"percent":100}})") + "}"));
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
  ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json",
             Reply::json(R"({"data":{"1018":{"name":"Cloak of Agility","description":"","gold":{"base":600,)"
                         R"("total":600,"sell":240,"purchasable":true},"stats":{"FlatCritChanceMod":0.15}}}})"));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.community_base = community.base_url();
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  write_file(f.state->settings.resource_dir / "passive_mappings.json", R"({"items":{}})");
  ASSERT_EQ(f.call("sync_items_meraki").text, "4");
  // The first value() unwraps the query result, the second the item that may be absent, so the
  // item must already be stored.
  const auto stats = [&](int32_t id) { return get_item_by_id(*f.items, id).value().value().stats; };
  EXPECT_FLOAT_EQ(stats(1018).critical_chance, 0.15f);
  EXPECT_FLOAT_EQ(stats(1042).attack_speed, 0.12f);
  EXPECT_FLOAT_EQ(stats(3072).critical_chance, 0.2f);
  EXPECT_FLOAT_EQ(stats(3072).life_steal, 0.18f);
  EXPECT_FLOAT_EQ(stats(1006).health_regen, 1.0f);
  // std::stof reads the number at the start of the reply and throws when the text is an error
  // message, which fails the test.
  const auto cloak_efficiency = [&] { return std::stof(f.call("get_gold_efficiency", R"({"itemId": 1018})").text); };
  // An efficiency of 100 means that 0.15 critical chance is valued at the item's full 600 gold, 40
  // gold a point.
  EXPECT_NEAR(cloak_efficiency(), 100, 0.001);

  // The reply is 1, the records in the static document, not the 4 items in the catalogue. The
  // community sync recorded no version, so a filled catalogue does not stop this download.
  ASSERT_EQ(f.call("sync_items").text, "1");
  EXPECT_FLOAT_EQ(stats(1018).critical_chance, 0.15f);
  EXPECT_NEAR(cloak_efficiency(), 100, 0.001);
}

TEST(item_sync, each_successful_sync_rebuilds_the_legendary_filter) {
  // Components build into something; finished items into nothing.
  auto component = [](const char* name, const char* into) {
    // into is pasted between the brackets as it stands: a quoted id for a component, or an empty
    // string for an empty list.
    return std::string(R"({"name":")") + name + R"(","description":"","gold":{"base":400,"total":800,"sell":1,)" +
           R"("purchasable":true},"maps":{"11":true},"into":[)" + into + "]}";
  };
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
  ddragon.on(
      "GET", "/cdn/15.1.1/data/en_US/item.json",
      Reply::json(R"({"data":{"3067":)" + component("Kindlegem", R"("3065")") + R"(,"3065":)" +
                  component("Spirit Visage", "") + R"(,"3916":)" + component("Oblivion Orb", R"("3165")") + "}}"));
  FakeHttpsServer community;
  community.on("GET", "/riot/lol/resources/latest/en-US/items.json",
               Reply::json(R"({"3165":{"id":3165,"name":"Morellonomicon","shop":{"purchasable":true},)"
                           R"("buildsInto":[]}})"));
  MlRecommender model;
  // The four items have the same 60 of 100 record, so differences between the replies come from
  // the filter and not from the scores.
  for (uint32_t id : {3067u, 3065u, 3916u, 3165u}) model.global[id] = {60, 100};
  AppFixture f(
      {}, {}, nullptr, nullptr,
      [&](Settings& s) {
        s.static_data_base = ddragon.base_url();
        s.community_base = community.base_url();
        s.public_root_pem = test_pki().root_pem;
      },
      std::move(model));
  write_file(f.state->settings.resource_dir / "passive_mappings.json", R"({"items":{}})");
  auto recommended = [&] {
    const std::string r =
        f.call("get_ml_recommendation", R"({"championId": 1, "role": "MIDDLE", "enemies": [], "currentItems": []})")
            .text;
    std::set<int> ids;
    // The comma after the id keeps a longer number that starts with the same digits from matching.
    // The set drops the order, which is not under test.
    for (int id : {3067, 3065, 3916, 3165})
      if (r.find("\"itemId\":" + std::to_string(id) + ",") != std::string::npos) ids.insert(id);
    return ids;
  };
  // An empty catalogue filters nothing: components too.
  EXPECT_EQ(recommended(), (std::set<int>{3067, 3065, 3916, 3165}));
  ASSERT_EQ(f.call("sync_items").text, "3");
  // 3067 and 3916 build into something, and 3165 is not in the catalogue yet, so 3065 is the one
  // left.
  EXPECT_EQ(recommended(), (std::set<int>{3065}));
  ASSERT_EQ(f.call("sync_items_meraki").text, "1");
  // The filter is built from the whole catalogue and not just from the latest sync's items: 3065
  // came from the other service and stays.
  EXPECT_EQ(recommended(), (std::set<int>{3065, 3165}));
  // A failed sync keeps the filter in use.
  community.on("GET", "/riot/lol/resources/latest/en-US/items.json", Reply::text("<html>", 503));
  // The reply set just above replaces the earlier one for the same path, so this sync gets a 503
  // page.
  EXPECT_FALSE(f.call("sync_items_meraki").ok);
  EXPECT_EQ(recommended(), (std::set<int>{3065, 3165}));
}

TEST(item_sync, closing_stops_a_sync_between_two_item_writes) {
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  // The program starts to close while the item file is on its way.
  ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json", [&](const RecordedRequest&) {
    // The handler uses f, so it is registered after f is built. close() has to return while the
    // sync is still waiting, because the reply is sent only afterwards.
    f.state->close();
    return Reply::json(R"({"data":{"1001":)" + ddragon_item("Boots", 300) + "}}");
  });
  // The download itself succeeds; the sync notices the closing before it writes the first item.
  EXPECT_EQ(f.call("sync_items").text, "Item sync stopped: the program is closing");
  // The fallback 99 makes a failed count fail the test instead of passing as 0. The "x" below does
  // the same for the version.
  EXPECT_EQ(count_items(*f.items).value_or(99), 0u);
  EXPECT_EQ(get_meta(*f.items, "ddragon_version").value_or("x"), std::nullopt);
}

TEST(concurrency, unrelated_commands_finish_while_a_sync_waits_on_a_stalled_peer) {
  SilentPeer stalled;  // accepts connections and never answers
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = stalled.base_url();
    s.public_root_pem = test_pki().root_pem;
    // The short limit bounds the test, but it must outlast the commands started below, which have
    // to finish while the sync is still waiting.
    s.static_data_timeout_s = 2;
  });
  auto sync = f.start("sync_items");  // holds db and ddragon_client across the stalled request
  while (f.state->db.mutex().queued() == 0) std::this_thread::yield();
  // The wait above ends once the sync is at the db lock, since queued() counts the holder as well
  // as the waiters. Started earlier, this command could take the lock first and finish too soon.
  auto waiting_for_db = f.start("get_all_items");
  std::vector<std::future<CommandReply>> others;
  for (int i = 0; i < 20; ++i) {
    others.push_back(f.start("get_threat_analysis", R"({"enemies": []})"));
    others.push_back(f.start("poll_champ_select"));
    others.push_back(f.start("check_lcu_available"));
    others.push_back(f.start("get_threat_recommendation", R"({"role": "TOP", "enemyChampionId": 1, "goldDiff": 0})"));
  }
  // Waiting for the 80 unrelated commands comes before the two ready() checks: only then do the
  // checks show that they finished with the sync still stalled.
  for (auto& o : others) EXPECT_FALSE(AppFixture::wait(std::move(o)).text.empty());
  EXPECT_FALSE(ready(sync));
  EXPECT_FALSE(ready(waiting_for_db));
  // The stalled request ends at its time limit and frees the catalogue.
  const CommandReply failed = AppFixture::wait(std::move(sync));
  EXPECT_EQ(failed.text,
            "HTTP request failed: error sending request for url (" + stalled.base_url() + "/api/versions.json)");
  // This command can run only after the failed sync has let go of db, and it then sees a catalogue
  // without items.
  EXPECT_EQ(AppFixture::wait(std::move(waiting_for_db)).text, "[]");
}

TEST(concurrency, polls_behind_a_stalled_league_client_never_starve_an_item_set_push) {
  using namespace std::chrono;
  constexpr auto kLimit = seconds(1);  // the League client's time limit here
  FakeLeagueClient lcu;
  lcu.set_summoner(42, "Rookie");
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s = lcu.settings(s);
    // Set after the line above, which replaces the whole Settings and could bring its own limit.
    s.lcu_timeout_s = duration<double>(kLimit).count();
  });
  ASSERT_TRUE(f.call("connect_to_lcu").ok);
  // The client stalls: every answer comes after the limit.
  const auto late = kLimit + milliseconds(500);
  lcu.server().on("GET", "/lol-champ-select/v1/session", Reply::json("{}").after(duration_cast<milliseconds>(late)));
  lcu.server().on("GET", "/lol-summoner/v1/current-summoner",
                  Reply::json(R"({"summonerId":42})").after(duration_cast<milliseconds>(late)));

  // The page's pollers, firing every tick without waiting, for ten limits.
  std::vector<std::future<CommandReply>> polls;
  const auto start = steady_clock::now();
  while (steady_clock::now() - start < 10 * kLimit) {
    // Ten seconds at 50 ms a tick is up to 200 ticks. If the 200 champion-select polls queued one
    // behind another, at up to 1 s each, a push would wait more than three minutes.
    for (const char* poll : {"poll_champ_select", "poll_live_game", "check_live_game"}) polls.push_back(f.start(poll));
    std::this_thread::sleep_for(milliseconds(50));
  }
  const char* set = R"({"itemSet": {"title": "Korvane - Top", "associatedChampions": [1], "associatedMaps": [11],)"
                    R"( "blocks": []}})";
  auto push = f.start("push_item_set", set);
  // At most the poll in flight, then its own stalled request.
  ASSERT_EQ(push.wait_for(2 * kLimit + seconds(1)), std::future_status::ready);
  // The push fails on its own request, which shows that it got its turn on the connection.
  EXPECT_EQ(push.get().text.find("Request failed: "), 0u);

  // A stalled client does not make a poll fail: the reply is still a success that carries a state.
  for (auto& p : polls) EXPECT_TRUE(AppFixture::wait(std::move(p)).ok);
  // Polls that met one in flight took its answer: about one request per limit.
  EXPECT_LE(count_path(lcu.server(), "/lol-champ-select/v1/session"), 13u);
}

TEST(concurrency, a_poll_in_flight_answers_the_polls_that_join_it) {
  FakeLeagueClient lcu;
  lcu.set_summoner(42, "Rookie");
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) { s = lcu.settings(s); });
  ASSERT_TRUE(f.call("connect_to_lcu").ok);
  lcu.server().on("GET", "/lol-champ-select/v1/session",
                  Reply::json(R"({"httpStatus":404})", 404).after(std::chrono::milliseconds(400)));
  // Holding the lock here keeps the first poll in flight for as long as the test needs, with no
  // dependence on timing.
  auto held = f.state->lcu_client.lock();  // the first poll waits for its lock
  auto first = f.start("poll_champ_select");
  while (f.state->lcu_client.mutex().queued() < 2) std::this_thread::yield();
  std::vector<std::future<CommandReply>> joined;
  // The first poll is queued by now and cannot finish, so these calls are sure to meet it in
  // flight.
  for (int i = 0; i < 5; ++i) joined.push_back(f.start("poll_champ_select"));
  joined.push_back(f.start("poll_champ_select", JsonValue()));           // no arguments count as {}
  auto other_args = f.start("poll_champ_select", R"({"x": 1})");         // other arguments: a call of its own
  // The later of two equal keys wins, so this reads as {"x": 1} and joins other_args, not first.
  auto same_args = f.start("poll_champ_select", R"({"x": 0, "x": 1})");  // the same arguments as read: joins it
  auto status = f.start("get_connection_status");
  auto champion = f.start("get_current_champion");  // not a poll: always a call of its own
  while (f.state->lcu_client.mutex().queued() < 5) std::this_thread::yield();
  // The five are the lock held here, first, other_args, status and champion. The six joined polls
  // and same_args add nothing to the queue.
  EXPECT_EQ(f.state->lcu_client.mutex().queued(), 5u);
  held.release();

  const std::string answer = AppFixture::wait(std::move(first)).text;
  EXPECT_EQ(answer.find(R"({"status":"not_in_champ_select")"), 0u) << answer;
  for (auto& j : joined) EXPECT_EQ(AppFixture::wait(std::move(j)).text, answer);
  EXPECT_EQ(AppFixture::wait(std::move(other_args)).text, answer);
  EXPECT_EQ(AppFixture::wait(std::move(same_args)).text, answer);
  EXPECT_TRUE(AppFixture::wait(std::move(status)).ok);
  // The 404 that a poll turns into a status is an error for this command.
  EXPECT_FALSE(AppFixture::wait(std::move(champion)).ok);
  // Three requests for eleven calls: one each for first, other_args and champion. The joined polls
  // sent none, and get_connection_status does not ask for the session.
  EXPECT_EQ(count_path(lcu.server(), "/lol-champ-select/v1/session"), 3u);
  // Once answered, the next poll is a call of its own again.
  EXPECT_TRUE(f.call("poll_champ_select").ok);
  EXPECT_EQ(count_path(lcu.server(), "/lol-champ-select/v1/session"), 4u);
}

TEST(league_client, commands_before_and_after_connecting) {
  FakeLeagueClient lcu;
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) { s = lcu.settings(s); });
  // Nothing stored yet.
  EXPECT_EQ(f.call("get_current_champion").text, "Not connected to League Client");
  EXPECT_EQ(f.call("get_last_match").text, "LCU not connected");
  EXPECT_EQ(f.call("get_connection_status").text, R"({"connected":false,"summoner_name":null,"error":null})");
  // With no connection the poll still succeeds and reports "disconnected" with its fields filled
  // in, while the commands around it answer with an error text.
  EXPECT_EQ(
      f.call("poll_champ_select").text,
      R"({"status":"disconnected","inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})");
  const char* page = R"({"name": "Korvane Runes", "primaryStyle": 8000, "secondaryStyle": 8100, "selections": [8010]})";
  EXPECT_EQ(f.call("push_rune_page", page).text, "Not connected to League Client");
  const char* set = R"({"itemSet": {"title": "Korvane - Top", "associatedChampions": [1], "associatedMaps": [11],)"
                    R"( "blocks": [{"type": "Core", "items": [{"id": "3071", "count": 1}]}]}})";
  EXPECT_EQ(f.call("push_item_set", set).text, "Not connected to League Client");
  // The commands above stop at the missing connection and do not try to connect by themselves.
  EXPECT_EQ(lcu.server().request_count(), 0u);
  // Available does not mean connected: this is true before connect_to_lcu has run.
  EXPECT_EQ(f.call("check_lcu_available").text, "true");

  lcu.set_summoner(42, "Rookie");
  EXPECT_EQ(f.call("connect_to_lcu").text, R"({"connected":true,"summoner_name":"Rookie","error":null})");
  EXPECT_EQ(f.call("get_connection_status").text, R"({"connected":true,"summoner_name":"Rookie","error":null})");

  // Champion select: the local player's champion, null while unpicked.
  lcu.set_champ_select_session(
      R"({"myTeam":[{"cellId":0,"championId":0,"summonerId":1},)"
      R"({"cellId":1,"championId":157,"summonerId":42}],"theirTeam":[],"localPlayerCellId":1,"actions":[]})");
  // The player is the second entry, matching both cell 1 and summoner 42; taking the first entry
  // would give champion 0.
  EXPECT_EQ(f.call("get_current_champion").text, "157");
  lcu.set_champ_select_session(
      R"({"myTeam":[{"cellId":1,"championId":0,"summonerId":42}],"theirTeam":[],"localPlayerCellId":1})");
  // Champion id 0 stands for no pick, so it comes back as null and not as 0.
  EXPECT_EQ(f.call("get_current_champion").text, "null");
  lcu.set_champ_select_session(R"({"httpStatus":404})", 404);
  // The same 404 has two readings: an error for this command, a normal state for the poll on the
  // next line.
  EXPECT_EQ(f.call("get_current_champion").text.find("Failed to connect: "), 0u);
  EXPECT_EQ(f.call("poll_champ_select").text.find(R"({"status":"not_in_champ_select")"), 0u);

  // Rune page without stat shards: the default shards follow the selections.
  lcu.set_rune_pages(R"([{"id":5,"name":"Korvane Runes"},{"id":6,"name":"korvane runes"}])");
  // Cleared so that the indexes below count from the push and not from the connect.
  lcu.server().clear_requests();
  EXPECT_EQ(f.call("push_rune_page", page).text, "null");
  const auto requests = lcu.server().requests();
  // Three requests also mean one delete: page 6 differs from the pushed name by case alone and is
  // left in place. The size is asserted first because the checks below index into the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].method + " " + requests[1].path, "DELETE /lol-perks/v1/pages/5");
  EXPECT_EQ(
      requests[2].body,
      R"({"name":"Korvane Runes","primaryStyleId":8000,"subStyleId":8100,"selectedPerkIds":[8010,5008,5008,5011],"current":true})");

  EXPECT_EQ(f.call("push_item_set", set).text, "null");
  ASSERT_EQ(lcu.item_sets_written().size(), 1u);

  // A history without games is a success with null, unlike the 401 below, whose status makes it an
  // error even though its body is valid JSON.
  lcu.set_match_history(R"({"games":{"games":[]}})");
  EXPECT_EQ(f.call("get_last_match").text, "null");
  lcu.set_match_history("{}", 401);
  EXPECT_EQ(f.call("get_last_match").text, "Failed to connect: Match history request failed: 401 Unauthorized");
}

TEST(league_client, connect_keeps_the_old_connection_when_no_lockfile_is_found) {
  FakeLeagueClient lcu;
  lcu.set_summoner(42, "Rookie");
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) { s = lcu.settings(s); });
  ASSERT_EQ(f.call("connect_to_lcu").text, R"({"connected":true,"summoner_name":"Rookie","error":null})");
  // Removed only after the first connect, so a working connection is already stored when the
  // second attempt fails.
  std::filesystem::remove(lcu.lockfile());
  EXPECT_EQ(f.call("check_lcu_available").text, "false");
  EXPECT_EQ(
      f.call("connect_to_lcu").text,
      R"({"connected":false,"summoner_name":null,"error":"Lockfile error: Lockfile not found - is League of Legends running?"})");
  // The failed attempt's own reply says disconnected, while the stored connection is untouched and
  // still reported here.
  EXPECT_EQ(f.call("get_connection_status").text, R"({"connected":true,"summoner_name":"Rookie","error":null})");
}

TEST(league_client, one_command_at_a_time_on_the_connection) {
  FakeLeagueClient lcu;
  lcu.set_summoner(42, "Rookie");
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) { s = lcu.settings(s); });
  ASSERT_TRUE(f.call("connect_to_lcu").ok);
  // The champion-select request stalls; the next League-client command waits, others do not.
  lcu.server().on("GET", "/lol-champ-select/v1/session",
                  Reply::json(R"({"httpStatus":404})", 404).after(std::chrono::milliseconds(1500)));
  auto slow = f.start("poll_champ_select");
  while (lcu.server().request_count() < 2) std::this_thread::yield();
  // The wait above takes the connect's request as the first and the poll's as the second, so the
  // poll is now at the client and holds the connection.
  auto queued = f.start("get_connection_status");
  EXPECT_EQ(f.call("check_lcu_available").text, "true");
  EXPECT_TRUE(f.call("get_data_status").ok);
  // Checked after the two unrelated commands have returned, so the 1500 ms delay has to be longer
  // than they take.
  EXPECT_FALSE(ready(queued));
  EXPECT_EQ(AppFixture::wait(std::move(slow)).text.find(R"({"status":"not_in_champ_select")"), 0u);
  EXPECT_EQ(AppFixture::wait(std::move(queued)).text, R"({"connected":true,"summoner_name":"Rookie","error":null})");
}

TEST(live_game, poll_states_and_the_champion_refill) {
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
  // "key" holds the numeric champion id as text, and the object's own name, such as MissFortune,
  // is the identifier.
  ddragon.on(
      "GET", "/cdn/15.1.1/data/en_US/champion.json",
      Reply::json(
          R"({"data":{"MissFortune":{"key":"21","name":"Miss Fortune"},"Graves":{"key":"104"},"Talon":{"key":"91"},)"
          R"("Zyra":{"key":"143"}}})"));
  FakeGame game;
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s = game.settings(s);
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  EXPECT_EQ(f.call("check_live_game").text, "true");
  // No game document: idle, and no static-data request.
  const CommandReply idle = f.call("poll_live_game");
  // Idle means that the game answers but has no match data; a game client that was never built
  // gives "disconnected" instead.
  EXPECT_EQ(idle.text.find(R"({"pollingState":"idle","gameMode":"","gameTime":0.0,)"), 0u) << idle.text;
  EXPECT_EQ(ddragon.request_count(), 0u);

  game.set_all_game_data(fixture("live/allgamedata-ranked.json"));
  const CommandReply first = f.call("poll_live_game");
  EXPECT_EQ(first.text.find(R"({"pollingState":"connected")"), 0u) << first.text;
  EXPECT_NE(first.text.find(R"("ddragonVersion":"15.1.1")"), std::string::npos);
  // The id was found through the downloaded champion list; a champion that cannot be resolved
  // would show as 0.
  EXPECT_EQ(first.text.find(R"("myChampionId":0,)"), std::string::npos) << first.text;
  const size_t after_first = ddragon.request_count();
  // One request for the version list and one for the champion file.
  EXPECT_EQ(after_first, 2u);
  EXPECT_TRUE(f.call("poll_live_game").ok);
  EXPECT_EQ(ddragon.request_count(), after_first);  // the cache is kept
}

TEST(live_game, a_stalled_static_data_service_only_costs_the_champion_ids) {
  SilentPeer stalled;
  FakeGame game;
  game.set_all_game_data(fixture("live/allgamedata-ranked.json"));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s = game.settings(s);
    s.static_data_base = stalled.base_url();
    s.public_root_pem = test_pki().root_pem;
    // The poll waits out this limit before it answers, so a short one keeps the test quick.
    s.static_data_timeout_s = 1;
  });
  testing::internal::CaptureStderr();  // the builder's warnings for unknown champions
  const CommandReply r = f.call("poll_live_game");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.text.find(R"({"pollingState":"connected")"), 0u) << r.text;
  // The poll still counts as connected: the missing lookup shows only as champion id 0 and an
  // empty version.
  EXPECT_NE(r.text.find(R"("myChampionId":0,)"), std::string::npos);
  EXPECT_NE(r.text.find(R"("ddragonVersion":"")"), std::string::npos);
  // The failed download leaves the champion cache empty. The lock taken here lasts until the end
  // of this statement.
  EXPECT_TRUE(f.state->champion_ids.lock()->empty());
}

TEST(live_game, without_a_live_client) {
  AppFixture f;  // no trusted root for the game: the live client is never built
  // Without a live client the check is a plain false and the poll below still returns a full
  // document, so callers need no separate error path.
  EXPECT_EQ(f.call("check_live_game").text, "false");
  const CommandReply r = f.call("poll_live_game");
  EXPECT_EQ(r.text.find(R"({"pollingState":"disconnected","gameMode":"","gameTime":0.0,)"), 0u) << r.text;
}
