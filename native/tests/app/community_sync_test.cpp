// The community item sync under `db`: what reaches the catalogue, against the
// fake community service.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/app_fixture.hpp"
#include "app/sync_commands.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "support/fake_https.hpp"
#include "support/fixture.hpp"
#include "support/raw_sqlite.hpp"

namespace korvane {
namespace {

using test::FakeHttpsServer;
using test::fixture;
using test::Reply;

// One fake service and one application state pointed at it. The order of the members matters: the
// settings callback asks the server for its address while the fixture is being built, so the
// server must exist first, and the database handle is copied from the finished fixture.
struct Peer {
  FakeHttpsServer srv;
  test::AppFixture app;
  Database db;  // the state's connection

  explicit Peer(Reply reply, double timeout_s = 10)
      : app({}, {}, nullptr, nullptr,
            [&](Settings& s) {
              s.community_base = srv.base_url();
              s.public_root_pem = test::test_pki().root_pem;
              // Tests of a silent server pass a short limit here, since such a sync ends when the
              // limit runs out.
              s.community_timeout_s = timeout_s;
            }),
        db(*app.items) {
    srv.on("GET", kMerakiItemsPath, std::move(reply));
  }
  // Runs the sync on the test's own thread, without the dispatcher, so its error text arrives as
  // the sync made it.
  Result<uint64_t, std::string> sync(const PassiveFlagMap& flags = {}) {
    return sync_community_items(*app.state, db, flags);
  }
  // The file that the fixture opened, for tests that reach it over a second connection.
  std::filesystem::path db_path() const { return app.dir / "data" / "data.db"; }
  std::vector<Item> items() const { return *list_items(db); }
};

TEST(community_sync, WritesTheKeptItemsWithTheirFlags) {
  Peer p(Reply::json(fixture("meraki/items.json")));
  // The id 9999 matches none of the stored items and must add nothing; 1001 has no entry in the
  // map and must end with no flags.
  PassiveFlagMap flags = {{3071, PassiveFlags{PassiveFlags::DPS | PassiveFlags::SPEED}}, {9999, PassiveFlags{1}}};
  auto n = p.sync(flags);
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 3u);  // the removed item and the champion's item are left out
  auto items = p.items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, 3071);  // highest total gold first
  EXPECT_EQ(items[0].passives.bits, PassiveFlags::DPS | PassiveFlags::SPEED);
  EXPECT_EQ(items[0].gold, (ItemGold{800, 3000, 2100, true}));
  EXPECT_EQ(items[0].category, ItemCategory::Legendary);
  EXPECT_EQ(items[0].stats.attack_damage, 40);
  EXPECT_EQ(items[0].stats.ability_haste, 20);
  EXPECT_EQ(items[1].id, 1001);
  EXPECT_EQ(items[1].category, ItemCategory::Boots);
  EXPECT_EQ(items[1].passives.bits, 0u);
  EXPECT_EQ(items[2].id, 2003);
  EXPECT_EQ(items[2].category, ItemCategory::Starter);
  // A single request brings the whole document, so a second one, such as a retry or a request per
  // item, would fail here.
  auto reqs = p.srv.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].path, "/riot/lol/resources/latest/en-US/items.json");
  EXPECT_EQ(reqs[0].query, "");
}

TEST(community_sync, ItemsThatBuildOnlyIntoAnAllysUpgradeAreFinished) {
  // Finished items name an upgrade that only an allied champion can forge (or one the
  // document lacks, as 6675 does); those upgrades are stored but cannot be bought.
  Peer p(Reply::json(fixture("meraki/masterworks.json")));
  auto n = p.sync();
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 10u);
  for (int32_t id : {3031, 3089, 6672, 3078, 6675}) {
    auto item = get_item_by_id(p.db, id)->value();
    EXPECT_EQ(item.category, ItemCategory::Legendary) << id;
    EXPECT_TRUE(item.into.empty()) << id;
    EXPECT_TRUE(item.gold.purchasable) << id;
  }
  for (int32_t id : {7031, 7003, 7041, 7018}) EXPECT_FALSE(get_item_by_id(p.db, id)->value().gold.purchasable) << id;
  // The component keeps its links to the finished items 3031 and 6675; the emptied lists above
  // concern only the step from a finished item to its upgrade.
  EXPECT_EQ(get_item_by_id(p.db, 1038)->value().into, (std::vector<int32_t>{3031, 6675}));
  // The legendary set holds exactly the five finished items, so the forged upgrades stay out of it
  // although they are stored.
  auto legendary = load_legendary_item_ids(p.db);
  ASSERT_TRUE(legendary);
  EXPECT_EQ(*legendary, (std::unordered_set<int32_t>{3031, 3089, 6672, 3078, 6675}));
}

// An item's id comes from the record and not from its member name: the entry named "1001" is
// stored as 3006, and "g", which has no id, is stored as 0. Entries c (bound to a champion), d
// (removed) and e (no shop data) are left out, while the ally's item f is kept.
TEST(community_sync, EntryFilterAndIds) {
  Peer p(Reply::json(R"({
    "a": {"id": 1, "shop": {"purchasable": true}, "requiredChampion": null},
    "b": {"id": 2, "shop": {"purchasable": true}, "requiredChampion": ""},
    "c": {"id": 3, "shop": {"purchasable": true}, "requiredChampion": "Gangplank"},
    "d": {"id": 4, "shop": {"purchasable": true}, "removed": true},
    "e": {"id": 5},
    "f": {"id": 6, "shop": {"purchasable": true}, "requiredAlly": "Ornn"},
    "1001": {"id": 3006, "shop": {"purchasable": true}},
    "g": {"shop": {"purchasable": true}},
    "h": {"id": 7, "name": "first", "shop": {"purchasable": true}},
    "i": {"id": 7, "name": "second", "shop": {"purchasable": true}}
  })",
                     500));
  auto n = p.sync({{3006, PassiveFlags{PassiveFlags::SLOW}}});
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 7u);  // 1, 2, 6, 3006, 0, 7 twice
  // The result counts writes and not rows: id 7 is written twice and the later record replaces the
  // earlier, so seven writes leave six rows.
  std::vector<int32_t> ids;
  for (const auto& it : p.items()) ids.push_back(it.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 6, 7, 3006}));
  EXPECT_EQ(get_item_by_id(p.db, 3006)->value().passives.bits, PassiveFlags::SLOW);
  EXPECT_EQ(get_item_by_id(p.db, 7)->value().name, "second");
}

TEST(community_sync, EmptyDocumentAndFailuresWriteNothing) {
  {
    Peer p(Reply::json("{}"));
    auto n = p.sync();
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 0u);
  }
  // Two of the expected texts contain the server's address, which is known only once the peer is
  // running. The table therefore holds a short mark for them, and the loop builds the full text.
  // The bad record follows a good one, to show that the good one is not stored on its own.
  struct Case {
    const char* what;
    Reply reply;
    const char* text;  // "" : the send text; "body": the body text
  } cases[] = {
      {"html 404", Reply::text("<html>Not Found</html>", 404, "text/html"), "error decoding response body"},
      {"bad record", Reply::json(R"({"a":{"id":1,"shop":{"purchasable":true}},"b":{"tier":"3"}})"),
       "error decoding response body"},
      {"broken body", Reply::broken_body(R"({"a":{"id":1,)"), "body"},
      {"stalled", Reply::hang(), ""},
  };
  for (auto& c : cases) {
    // The hanging server uses up its whole limit, so it gets 0.3 seconds; the other replies get
    // 20, so that a slow machine does not turn their errors into timeouts.
    Peer p(c.reply, c.reply.mode == Reply::Mode::Hang ? 0.3 : 20);
    auto n = p.sync();
    ASSERT_FALSE(n) << c.what;
    std::string url = p.srv.url(kMerakiItemsPath);
    std::string want = std::string(c.text) == ""       ? "error sending request for url (" + url + ")"
                       : std::string(c.text) == "body" ? "request or response body error for url (" + url + ")"
                                                       : std::string(c.text);
    EXPECT_EQ(n.error(), want) << c.what;
    EXPECT_TRUE(p.items().empty()) << c.what;
  }
}

TEST(community_sync, AFailedWriteKeepsNothingOfTheSync) {
  // Member names order the visit: a, b, c, d.
  Peer p(Reply::json(R"({
    "a": {"id": 1, "shop": {"purchasable": true}},
    "b": {"id": 2, "shop": {"purchasable": true}},
    "c": {"id": 3, "shop": {"purchasable": true}},
    "d": {"id": 4, "shop": {"purchasable": true}}
  })"));
  {
    // The trigger is stored in the database file, so it also acts on the state's own connection.
    // It lets ids 1 and 2 through and aborts the insert of id 3, which makes the sync fail
    // halfway. This second connection is closed before the sync starts.
    test::RawSqlite raw(p.db_path());
    raw.exec(
        "CREATE TRIGGER refuse_three BEFORE INSERT ON items WHEN NEW.id = 3 BEGIN SELECT RAISE(ABORT, 'no three'); "
        "END;");
  }
  auto n = p.sync();
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error(), "Database error: no three");
  EXPECT_TRUE(p.items().empty());  // not even the two written before it
}

TEST(community_sync, ClosingStopsItBeforeTheNextWrite) {
  // The document holds one item that would otherwise be kept, so the empty table shows that
  // closing prevented the write.
  Peer p(Reply::json(R"({"a": {"id": 1, "shop": {"purchasable": true}}})"));
  p.app.state->close();
  auto n = p.sync();
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error(), "Item sync stopped: the program is closing");
  EXPECT_TRUE(p.items().empty());
}

}  // namespace
}  // namespace korvane
