// An item sync cut short (a failed write, a failed commit, the close, the process
// killed) leaves the catalogue as it was before the sync, for both syncs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_fixture.hpp"
#include "app/community_items.hpp"
#include "app/sync_commands.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "support/fake_https.hpp"
#include "support/raw_sqlite.hpp"

using namespace korvane;
using namespace korvane::test;
namespace fs = std::filesystem;

namespace {

// Runs an action at the `n`th change to a row of the items table, on every
// connection opened while the hook lives.
class ItemWriteHook {
 public:
  ItemWriteHook() { sqlite3_auto_extension(entry()); }
  ~ItemWriteHook() {
    sqlite3_cancel_auto_extension(entry());
    left_ = 0;
  }
  ItemWriteHook(const ItemWriteHook&) = delete;
  ItemWriteHook& operator=(const ItemWriteHook&) = delete;

  void arm(int n, std::function<void()> action) {
    action_ = std::move(action);
    left_ = n;
  }

 private:
  static void (*entry())() { return reinterpret_cast<void (*)()>(&install); }
  static int install(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(db, &changed, nullptr);
    return SQLITE_OK;
  }
  static void changed(void*, int, const char*, const char* table, sqlite3_int64) {
    if (std::string_view(table) == "items" && left_ > 0 && --left_ == 0) action_();
  }
  static inline std::atomic<int> left_{0};
  static inline std::function<void()> action_;
};

// A static-data item record with the required members.
std::string ddragon_item(int id) {
  return R"({"name":"Static )" + std::to_string(id) +
         R"(","description":"","gold":{"base":300,"total":300,"sell":1,"purchasable":true},"maps":{"11":true},)"
         R"("into":[]})";
}

// Both services serve items 1001 to 1005; the static data is at version 15.1.1.
struct Peers {
  FakeHttpsServer community, ddragon;
  Peers() {
    community.on("GET", kMerakiItemsPath, Reply::json(community_items_document(5)));
    std::string data;
    for (int id = 1001; id <= 1005; ++id)
      data += (data.empty() ? "\"" : ",\"") + std::to_string(id) + "\":" + ddragon_item(id);
    ddragon.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
    ddragon.on("GET", "/cdn/15.1.1/data/en_US/item.json", Reply::json(R"({"type":"item","data":{)" + data + "}}"));
  }
  void point(Settings& s) const {
    s.community_base = community.base_url();
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
  }
};

Item old_item(int32_t id) {
  Item it;
  it.id = id;
  it.name = "old " + std::to_string(id);
  it.gold = {0, 100, 0, true};
  return it;
}

// The catalogue of an earlier sync: two of the items the services serve, and one they no longer do.
void write_earlier_catalogue(const Database& db) {
  for (int32_t id : {1001, 1003, 9001})
    if (!upsert_item(db, old_item(id))) throw std::runtime_error("cannot write the earlier catalogue");
  if (!set_meta(db, "ddragon_version", "15.0.1")) throw std::runtime_error("cannot write the earlier version");
}

// "id name" of each item, as listed.
std::vector<std::string> catalogue(const Database& db) {
  auto items = list_items(db);
  if (!items) throw std::runtime_error(items.error().message());
  std::vector<std::string> out;
  for (const Item& it : *items) out.push_back(std::to_string(it.id) + " " + it.name);
  return out;
}

using Sync = Result<uint64_t, std::string> (*)(AppState&);

struct Case {
  const char* what;
  Sync sync;
  bool earlier;  // an earlier catalogue; else a first sync
};
const Case kCases[] = {
    {"community, first sync", &sync_items_meraki, false},
    {"community, later sync", &sync_items_meraki, true},
    {"static data, first sync", &sync_items, false},
    {"static data, later sync", &sync_items, true},
};

// A fixture for one case, with the mappings file the community sync reads.
struct Home {
  AppFixture app;
  std::vector<std::string> items_before;
  std::optional<std::string> version_before;

  Home(const Peers& peers, const Case& c) : app({}, {}, nullptr, nullptr, [&](Settings& s) { peers.point(s); }) {
    write_file(app.state->settings.resource_dir / "passive_mappings.json", R"({"items":{}})");
    if (c.earlier) write_earlier_catalogue(*app.items);
    items_before = catalogue(*app.items);
    version_before = *get_meta(*app.items, "ddragon_version");
  }
  void expect_as_before(const char* what) const {
    EXPECT_EQ(catalogue(*app.items), items_before) << what;
    EXPECT_EQ(*get_meta(*app.items, "ddragon_version"), version_before) << what;
  }
};

}  // namespace

TEST(item_sync_cut_short, a_failed_write_leaves_the_catalogue_as_it_was) {
  constexpr const char* kRefuseItem =
      "CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.id = 1004 BEGIN SELECT RAISE(ABORT, 'no 1004'); END;";
  constexpr const char* kRefuseVersion =
      "CREATE TRIGGER refuse BEFORE INSERT ON meta BEGIN SELECT RAISE(ABORT, 'no version'); END;";
  struct Row {
    Case c;
    const char* trigger;
    const char* error;
  } rows[] = {
      {kCases[0], kRefuseItem, "Database error: no 1004"},
      {kCases[1], kRefuseItem, "Database error: no 1004"},
      {kCases[2], kRefuseItem, "Database error: Database error: no 1004"},
      {kCases[3], kRefuseItem, "Database error: Database error: no 1004"},
      // After every item: the version is written with them or not at all.
      {kCases[2], kRefuseVersion, "Database error: Database error: no version"},
      {kCases[3], kRefuseVersion, "Database error: Database error: no version"},
  };
  Peers peers;
  for (const Row& row : rows) {
    const std::string what = std::string(row.c.what) + ", " + row.error;
    Home home(peers, row.c);
    RawSqlite(home.app.dir / "data" / "data.db").exec(row.trigger);
    auto r = row.c.sync(*home.app.state);
    ASSERT_FALSE(r) << what;
    EXPECT_EQ(r.error(), row.error) << what;
    home.expect_as_before(what.c_str());
  }
}

// Every write succeeds and the COMMIT fails: item 1004's insert adds a row whose
// deferred foreign key names no keeper, which SQLite checks only at the commit.
// Like a COMMIT refused as busy, it leaves the transaction open, to roll back at
// its end.
TEST(item_sync_cut_short, a_failed_commit_answers_an_error_and_leaves_the_catalogue_as_it_was) {
  constexpr const char* kHoldAtCommit =
      "CREATE TABLE keeper (id INTEGER PRIMARY KEY);"
      "CREATE TABLE kept (id INTEGER REFERENCES keeper(id) DEFERRABLE INITIALLY DEFERRED);"
      "CREATE TRIGGER hold AFTER INSERT ON items WHEN NEW.id = 1004 BEGIN INSERT INTO kept VALUES (NEW.id); END;";
  constexpr const char* kCommunity = "Database error: FOREIGN KEY constraint failed";
  constexpr const char* kStaticData = "Database error: Database error: FOREIGN KEY constraint failed";
  const std::pair<Case, const char*> rows[] = {
      {kCases[0], kCommunity}, {kCases[1], kCommunity}, {kCases[2], kStaticData}, {kCases[3], kStaticData}};
  Peers peers;
  for (const auto& [c, error] : rows) {
    Home home(peers, c);
    RawSqlite(home.app.dir / "data" / "data.db").exec(kHoldAtCommit);
    ASSERT_TRUE(home.app.items->sql().run("PRAGMA foreign_keys = ON")) << c.what;
    auto r = c.sync(*home.app.state);
    ASSERT_FALSE(r) << c.what << ": answered " << *r;
    EXPECT_EQ(r.error(), error) << c.what;
    home.expect_as_before(c.what);
  }
}

TEST(item_sync_cut_short, a_close_between_two_writes_leaves_the_catalogue_as_it_was) {
  Peers peers;
  ItemWriteHook hook;
  for (const Case& c : kCases) {
    Home home(peers, c);
    hook.arm(3, [&] { home.app.state->close(); });
    auto r = c.sync(*home.app.state);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), "Item sync stopped: the program is closing") << c.what;
    home.expect_as_before(c.what);
  }
}

// The child syncs many items into the file and is killed at its last item write,
// before the commit. A small page cache makes the sync write pages into the file
// itself on its way; the parent then opens the file as the next start does.
TEST(item_sync_cut_short, a_process_killed_mid_sync_leaves_the_catalogue_as_it_was) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes this test's own file
  constexpr int kItems = 400;
  for (bool earlier : {false, true}) {
    TempDir dir;
    const fs::path file = dir / "data.db";
    const char* what = earlier ? "later sync" : "first sync";
    std::vector<std::string> before;
    {
      auto db = open_item_db_at(file);
      ASSERT_TRUE(db) << db.error().message();
      if (earlier) write_earlier_catalogue(*db);
      before = catalogue(*db);
    }
    const auto size_before = fs::file_size(file);
    const auto sync_and_be_killed = [&] {
      ItemWriteHook hook;
      hook.arm(kItems, [] { raise(SIGKILL); });
      FakeHttpsServer community;
      community.on("GET", kMerakiItemsPath, Reply::json(community_items_document(kItems)));
      auto db = open_item_db_at(file);
      if (!db || !db->sql().run("PRAGMA cache_size = 8")) return;
      Settings s;
      s.data_dir = dir.path();
      s.community_base = community.base_url();
      s.public_root_pem = test_pki().root_pem;
      s.live_port = 1;
      AppState state(s, *db, MlRecommender{}, {}, {}, nullptr, nullptr);
      (void)sync_community_items(state, *db, {});
    };
    EXPECT_EXIT(sync_and_be_killed(), testing::KilledBySignal(SIGKILL), "") << what;
    // Killed inside its writes: some reached the file, and the journal is beside it.
    EXPECT_GT(fs::file_size(file), size_before) << what;
    EXPECT_TRUE(fs::exists(file.string() + "-journal")) << what;
    auto db = open_item_db_at(file);
    ASSERT_TRUE(db) << db.error().message();
    EXPECT_EQ(catalogue(*db), before) << what;
  }
}
