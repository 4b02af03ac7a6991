#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db/database.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "fetch/meraki/passive_mappings.hpp"
#include "support/fake_https.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

using test::FakeHttpsServer;
using test::Reply;

std::string read_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string fixture(const char* name = "items.json") {
  return read_text(std::string(KORVANE_FIXTURES_DIR) + "/meraki/" + name);
}

struct Peer {
  FakeHttpsServer srv;
  test::TempDir tmp;
  Settings settings;
  Database db;

  explicit Peer(Reply reply, double timeout_s = 10) : db(*open_item_db_at(tmp / "data.db")) {
    srv.on("GET", kMerakiItemsPath, std::move(reply));
    settings.community_base = srv.base_url();
    settings.public_root_pem = test::test_pki().root_pem;
    settings.community_timeout_s = timeout_s;
  }
  std::vector<Item> items() const { return *list_items(db); }
};

TEST(meraki_records, RulesThatPassAndFail) {
  struct Case {
    const char* what;
    std::string doc;
    bool ok;
  } cases[] = {
      {"empty document", "{}", true},
      {"empty record", R"({"1":{}})", true},
      {"tier text", R"({"1":{"tier":"3"}})", false},
      {"tier negative", R"({"1":{"tier":-1}})", false},
      {"tier 2.0", R"({"1":{"tier":2.0}})", false},
      {"id too big", R"({"1":{"id":4294967296}})", false},
      {"id max", R"({"1":{"id":4294967295}})", true},
      {"removed null", R"({"1":{"removed":null}})", false},
      {"name null",
       R"({"1":{"name":null,"requiredChampion":null,"requiredAlly":null,"icon":null,"simpleDescription":null}})", true},
      {"nicknames null", R"({"1":{"nicknames":null}})", false},
      {"rank element null", R"({"1":{"rank":[null]}})", false},
      {"passives of any kind", R"({"1":{"passives":[null,1,"x",{"a":[{}]}],"active":[]}})", true},
      {"passives not a list", R"({"1":{"passives":{}}})", false},
      {"stat value fraction", R"({"1":{"stats":{"armor":{"flat":12.5,"percent":1}}}})", true},
      {"stat value text", R"({"1":{"stats":{"armor":{"flat":"12"}}}})", false},
      {"shop null", R"({"1":{"shop":null}})", false},
      {"prices fraction", R"({"1":{"shop":{"prices":{"total":1.5}}}})", false},
      {"key twice in a record", R"({"1":{"id":1,"id":2}})", false},
      {"unknown keys", R"({"1":{"zzz":{"q":[1,{}]},"stats":{"weird":{}},"shop":{"x":null,"prices":{"y":1}}}})", true},
      {"trailing text", R"({} x)", false},
      {"not an object", R"([])", false},
  };
  for (const auto& c : cases) {
    auto r = parse_json_as<MerakiItemsDocument>(c.doc);
    EXPECT_EQ(r.has_value(), c.ok) << c.what << (r ? "" : ": " + r.error());
    // The sync's entry-by-entry reading accepts and refuses the same documents.
    auto sync = read_meraki_sync_document(c.doc);
    EXPECT_EQ(sync.has_value(), c.ok) << c.what;
    if (!r && !sync) {
      EXPECT_EQ(sync.error(), r.error()) << c.what;
    }
  }
  auto later = parse_json_as<MerakiItemsDocument>(R"({"a":{"id":1},"a":{"id":2}})");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->at("a").id, 2u);

  // A later entry of the same name replaces a kept one, even when it is dropped.
  auto sync = read_meraki_sync_document(R"({
    "a": {"id": 1, "shop": {"purchasable": true}}, "a": {"id": 2},
    "b": {"id": 3, "shop": {"purchasable": true}},
    "c": {"id": 4, "requiredAlly": "Ornn", "shop": {"purchasable": true}},
    "d": {"id": 5, "removed": true}})");
  ASSERT_TRUE(sync) << sync.error();
  ASSERT_EQ(sync->entries.size(), 4u);
  EXPECT_EQ(sync->entries.at("a").id, 2u);
  EXPECT_EQ(sync->entries.at("a").kept, nullptr);
  ASSERT_NE(sync->entries.at("b").kept, nullptr);
  EXPECT_EQ(sync->entries.at("b").kept->id, 3u);
  EXPECT_NE(sync->entries.at("c").kept, nullptr);
  EXPECT_EQ(sync->entries.at("d").kept, nullptr);
  EXPECT_EQ(sync->upgrades, (MerakiUpgradeIds{2, 3, 5}));  // an ally's item is no upgrade
}

TEST(meraki_fetch, WritesTheKeptItemsWithTheirFlags) {
  Peer p(Reply::json(fixture()));
  PassiveFlagMap flags = {{3071, PassiveFlags{PassiveFlags::DPS | PassiveFlags::SPEED}}, {9999, PassiveFlags{1}}};
  auto n = fetch_meraki_items(p.db, flags, p.settings);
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
  auto reqs = p.srv.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].path, "/riot/lol/resources/latest/en-US/items.json");
  EXPECT_EQ(reqs[0].query, "");
}

TEST(meraki_fetch, ItemsThatBuildOnlyIntoAnAllysUpgradeAreFinished) {
  // Finished items name an upgrade that only an allied champion can forge (or one the
  // document lacks, as 6675 does); those upgrades are stored but cannot be bought.
  Peer p(Reply::json(fixture("masterworks.json")));
  auto n = fetch_meraki_items(p.db, {}, p.settings);
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 10u);
  for (int32_t id : {3031, 3089, 6672, 3078, 6675}) {
    auto item = get_item_by_id(p.db, id)->value();
    EXPECT_EQ(item.category, ItemCategory::Legendary) << id;
    EXPECT_TRUE(item.into.empty()) << id;
    EXPECT_TRUE(item.gold.purchasable) << id;
  }
  for (int32_t id : {7031, 7003, 7041, 7018}) EXPECT_FALSE(get_item_by_id(p.db, id)->value().gold.purchasable) << id;
  EXPECT_EQ(get_item_by_id(p.db, 1038)->value().into, (std::vector<int32_t>{3031, 6675}));
  auto legendary = load_legendary_item_ids(p.db);
  ASSERT_TRUE(legendary);
  EXPECT_EQ(*legendary, (std::unordered_set<int32_t>{3031, 3089, 6672, 3078, 6675}));
}

TEST(meraki_fetch, EntryFilterAndIds) {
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
  auto n = fetch_meraki_items(p.db, {{3006, PassiveFlags{PassiveFlags::SLOW}}}, p.settings);
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 7u);  // 1, 2, 6, 3006, 0, 7 twice
  std::vector<int32_t> ids;
  for (const auto& it : p.items()) ids.push_back(it.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 6, 7, 3006}));
  EXPECT_EQ(get_item_by_id(p.db, 3006)->value().passives.bits, PassiveFlags::SLOW);
  EXPECT_EQ(get_item_by_id(p.db, 7)->value().name, "second");
}

TEST(meraki_fetch, EmptyDocumentAndFailuresWriteNothing) {
  {
    Peer p(Reply::json("{}"));
    auto n = fetch_meraki_items(p.db, {}, p.settings);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 0u);
  }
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
    Peer p(c.reply, c.reply.mode == Reply::Mode::Hang ? 0.3 : 20);
    auto n = fetch_meraki_items(p.db, {}, p.settings);
    ASSERT_FALSE(n) << c.what;
    std::string url = p.srv.url(kMerakiItemsPath);
    std::string want = std::string(c.text) == ""       ? "error sending request for url (" + url + ")"
                       : std::string(c.text) == "body" ? "request or response body error for url (" + url + ")"
                                                       : std::string(c.text);
    EXPECT_EQ(n.error(), want) << c.what;
    EXPECT_TRUE(p.items().empty()) << c.what;
  }
}

TEST(meraki_fetch, StopsAtTheFirstFailedWriteAndKeepsWhatWasWritten) {
  // Member names order the visit: a, b, c, d.
  Peer p(Reply::json(R"({
    "a": {"id": 1, "shop": {"purchasable": true}},
    "b": {"id": 2, "shop": {"purchasable": true}},
    "c": {"id": 3, "shop": {"purchasable": true}},
    "d": {"id": 4, "shop": {"purchasable": true}}
  })"));
  {
    test::RawSqlite raw(p.tmp / "data.db");
    raw.exec(
        "CREATE TRIGGER refuse_three BEFORE INSERT ON items WHEN NEW.id = 3 BEGIN SELECT RAISE(ABORT, 'no three'); "
        "END;");
  }
  auto n = fetch_meraki_items(p.db, {}, p.settings);
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error(), "Database error: no three");
  std::vector<int32_t> ids;
  for (const auto& it : p.items()) ids.push_back(it.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
}

TEST(meraki_fetch, DefaultLimits) {
  // The request goes to the settings' address; a refused connection is the send failure.
  Settings s;
  s.community_base = "https://127.0.0.1:1";
  test::TempDir tmp;
  Database db = *open_item_db_at(tmp / "data.db");
  auto n = fetch_meraki_items(db, {}, s);
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error(),
            "error sending request for url (https://127.0.0.1:1/riot/lol/resources/latest/en-US/items.json)");
}

class passive_mappings : public ::testing::Test {
 protected:
  test::TempDir tmp;
  Result<PassiveFlagMap, std::string> load(const std::string& text) {
    test::write_file(tmp / "passive_mappings.json", text);
    return load_passive_mappings(tmp / "passive_mappings.json");
  }
};

TEST_F(passive_mappings, FlagNames) {
  EXPECT_EQ(parse_passive_flag("ANTI_CRIT"), 1u);
  EXPECT_EQ(parse_passive_flag("ACTIVE_CC"), 8192u);
  EXPECT_EQ(parse_passive_flag("SLOW"), 512u);
  for (const char* no : {"anti_heal", "ANTI_HEAL ", " SLOW", "SLO", "", "ACTIVE"})
    EXPECT_FALSE(parse_passive_flag(no)) << no;
}

TEST_F(passive_mappings, FilesThatLoad) {
  struct Case {
    const char* text;
    PassiveFlagMap want;
  } cases[] = {
      {R"({"items":{}})", {}},
      {R"({"items":{"1":["nothing","anti_heal"]}})", {{1, PassiveFlags{0}}}},
      {R"({"items":{"1":["ANTI_HEAL","ANTI_HEAL"]}})", {{1, PassiveFlags{2}}}},
      {R"({"items":{"3071":["ANTI_CRIT","ANTI_HEAL","SLOW"]}})", {{3071, PassiveFlags{515}}}},
      {R"({"items":{"+12":["DPS"],"0004294967295":["AOE"]}})",
       {{12, PassiveFlags{32}}, {4294967295u, PassiveFlags{128}}}},
      {R"({"_comment":null,"_flags":[1,{"a":null}],"other":5,"items":{"7":[]}})", {{7, PassiveFlags{0}}}},
      {R"({"_comment":"from somewhere","items":{"7":["VISION"],"7":["POKE"]}})", {{7, PassiveFlags{256}}}},
  };
  for (const auto& c : cases) {
    auto r = load(c.text);
    ASSERT_TRUE(r) << c.text << ": " << r.error();
    EXPECT_EQ(*r, c.want) << c.text;
  }
}

TEST_F(passive_mappings, FilesThatFail) {
  for (const char* text : {
           R"({})",
           R"({"_comment":"x"})",
           R"({"_comment":5,"items":{}})",
           R"({"items":{"-1":[]}})",
           R"({"items":{" 1":[]}})",
           R"({"items":{"12a":[]}})",
           R"({"items":{"4294967296":[]}})",
           R"({"items":{"":[]}})",
           R"({"items":{"1":"DPS"}})",
           R"({"items":{"1":[1]}})",
           R"({"items":{},"items":{}})",
           R"({"items":{}} x)",
           "{\"_comment\":\"\xff\",\"items\":{}}",
       }) {
    auto r = load(text);
    EXPECT_FALSE(r) << text;
    if (!r) {
      EXPECT_FALSE(r.error().empty());
    }
  }
  auto missing = load_passive_mappings(tmp / "none.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  auto dir = load_passive_mappings(tmp.path());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error(), "Is a directory");
}

TEST_F(passive_mappings, TheShippedFileLoads) {
  auto r = load_passive_mappings(std::string(KORVANE_DATA_DIR) + "/passive_mappings.json");
  ASSERT_TRUE(r) << r.error();
  EXPECT_GT(r->size(), 100u);
  size_t flagged = 0;
  for (const auto& [id, f] : *r) flagged += f.empty() ? 0 : 1;
  EXPECT_GT(flagged, 50u);
}

}  // namespace
}  // namespace korvane
