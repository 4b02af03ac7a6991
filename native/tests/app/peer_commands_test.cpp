// The commands that talk to peers, against the fake League client, game,
// static-data and community services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <string>

#include "app/app_fixture.hpp"
#include "app/sync_commands.hpp"
#include "support/fake_https.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
using namespace korvane::test;

namespace {

bool ready(const std::future<CommandReply>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A static-data item record with the required members.
std::string ddragon_item(const char* name, int total) {
  return std::string(R"({"name":")") + name + R"(","description":"<mainText></mainText>","gold":{"base":)" +
         std::to_string(total) + R"(,"total":)" + std::to_string(total) + R"(,"sell":1,"purchasable":true},)" +
         R"("maps":{"11":true},"into":[]})";
}

size_t count_path(const FakeHttpsServer& s, std::string_view path) {
  size_t n = 0;
  for (const auto& r : s.requests()) n += r.path == path;
  return n;
}

}  // namespace

TEST(item_sync, static_data_sync_writes_and_then_skips) {
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1","15.0.1"])"));
  ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json",
             Reply::json(R"({"type":"item","data":{"1001":)" + ddragon_item("Boots", 300) + R"(,"+3006":)" +
                         ddragon_item("Greaves", 1100) + R"(,"-7":)" + ddragon_item("Odd", 5) + R"(,"0":)" +
                         ddragon_item("Zero", 1) + R"(,"12a":)" + ddragon_item("Letter", 1) + R"(,"2147483648":)" +
                         ddragon_item("Big", 1) + R"(,"":)" + ddragon_item("Empty", 1) + "}}"));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  });
  // The newest version already recorded, but an empty catalogue: downloaded all the same.
  ASSERT_TRUE(set_meta(*f.items, "ddragon_version", "15.1.1"));
  EXPECT_EQ(f.call("sync_items").text, "3");
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":3,"ddragon_version":"15.1.1"})");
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
    FakeHttpsServer ddragon;
    ddragon.on("GET", "/api/versions.json", r.versions);
    ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json", r.items);
    AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
      s.static_data_base = ddragon.base_url();
      s.public_root_pem = test_pki().root_pem;
    });
    EXPECT_EQ(f.call("sync_items").text, r.error) << r.name;
    EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":0,"ddragon_version":null})") << r.name;
  }
  // An empty version list: the fallback version.
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::json("[]"));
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
  community.on("GET", "/riot/lol/resources/latest/en-US/items.json",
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

  write_file(f.state->settings.resource_dir / "passive_mappings.json", R"({"items":{"12a":["SLOW"]}})");
  EXPECT_EQ(f.call("sync_items_meraki").text.find("Failed to load passive mappings: "), 0u);

  write_file(f.state->settings.resource_dir / "passive_mappings.json", R"({"items":{"3006":["SPEED","NOPE"]}})");
  EXPECT_EQ(f.call("sync_items_meraki").text, "1");
  const CommandReply item = f.call("get_item", R"({"itemId": 3006})");
  EXPECT_NE(item.text.find(R"("passives":1024)"), std::string::npos) << item.text;
  EXPECT_EQ(f.call("get_data_status").text, R"({"item_count":1,"ddragon_version":null})");
}

TEST(concurrency, unrelated_commands_finish_while_a_sync_waits_on_a_stalled_peer) {
  SilentPeer stalled;  // accepts connections and never answers
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = stalled.base_url();
    s.public_root_pem = test_pki().root_pem;
    s.static_data_timeout_s = 2;
  });
  auto sync = f.start("sync_items");  // holds db and ddragon_client across the stalled request
  while (f.state->db.mutex().queued() == 0) std::this_thread::yield();
  auto waiting_for_db = f.start("get_all_items");
  std::vector<std::future<CommandReply>> others;
  for (int i = 0; i < 20; ++i) {
    others.push_back(f.start("get_threat_analysis", R"({"enemies": []})"));
    others.push_back(f.start("poll_champ_select"));
    others.push_back(f.start("check_lcu_available"));
    others.push_back(f.start("get_threat_recommendation", R"({"role": "TOP", "enemyChampionId": 1, "goldDiff": 0})"));
  }
  for (auto& o : others) EXPECT_FALSE(AppFixture::wait(std::move(o)).text.empty());
  EXPECT_FALSE(ready(sync));
  EXPECT_FALSE(ready(waiting_for_db));
  // The stalled request ends at its time limit and frees the catalogue.
  const CommandReply failed = AppFixture::wait(std::move(sync));
  EXPECT_EQ(failed.text, "HTTP request failed: error sending request for url (" + stalled.base_url() +
                             "/api/versions.json)");
  EXPECT_EQ(AppFixture::wait(std::move(waiting_for_db)).text, "[]");
}

