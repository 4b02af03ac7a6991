/*
 * Runs the item database through its own functions on files in temporary folders, while a second,
 * raw connection to the same file inspects the stored columns and plants rows that the normal
 * writes would not produce. The database is opened first, since that creates the tables the raw
 * statements use. Broken content is sorted into levels: an unreadable list or stats text becomes a
 * default, a column of the wrong type or range makes that row fail, and an SQLite error while
 * stepping fails a whole listing.
 */
#include "db/database.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

// Saves the two variables that decide the data folder and puts them back at the end of the test.
// The destructor uses fixed positions, so the names in the constructor must stay in this order.
class ScopedEnv {
 public:
  ScopedEnv() {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // Unset is kept apart from empty, so that a variable that was absent is removed again and
      // not left as an empty string.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~ScopedEnv() {
    set("XDG_DATA_HOME", saved_[0]);
    set("HOME", saved_[1]);
  }
  // Static, so a test can change the variables while its guard is alive. No value means unset.
  static void set(const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

// Gives the fields distinct values, so that a column which is dropped or swapped with another
// shows up in the round trip.
Item full_item() {
  Item it;
  it.id = 3031;
  // The quotes here and in the second tag check escaping, once in a plain column and once inside a
  // JSON list.
  it.name = "Infinity Edge \"IE\"";
  it.description = "<mainText>crit\n</mainText>";
  it.plaintext = "Massively enhances critical strikes";
  it.icon = "https://example.invalid/3031.png";
  // The stats become 0.1, 0.2, 0.3 and so on: different for each place, and largely without an
  // exact binary form, so the stored text must carry enough digits to restore the same float.
  for (size_t i = 0; i < StatVector::kCount; ++i) it.stats[i] = 0.1f * static_cast<float>(i + 1);
  it.gold = {625, 3400, 2380, true};
  it.passives.bits = PassiveFlags::ANTI_HEAL | PassiveFlags::DPS | PassiveFlags::ACTIVE_CC;
  it.category = ItemCategory::Legendary;
  it.from = {1038, 1037, 1018};
  it.into = {-5};
  it.tags = {"Damage", "Critical\"Strike"};
  it.available_on_sr = true;
  it.available_on_aram = false;
  it.required_champion = "Kalista";
  it.required_ally = "Ornn";
  it.melee_only = true;
  it.ranged_only = false;
  return it;
}

// On sale, available and building into nothing, so an item made here passes the filter of
// load_legendary_item_ids until a test changes one of those.
Item simple_item(int32_t id, int32_t total, ItemCategory c = ItemCategory::Basic) {
  Item it;
  it.id = id;
  it.name = "item " + std::to_string(id);
  it.gold = {0, total, 0, true};
  it.category = c;
  it.available_on_sr = true;
  return it;
}

// Throws because a fatal gtest assertion can be used only in a function that returns void. The
// test runner reports the exception as a failure.
Database open_at(const fs::path& file) {
  auto db = open_item_db_at(file);
  if (!db) throw std::runtime_error(db.error().message());
  return *db;
}

std::vector<int32_t> ids_of(const std::vector<Item>& items) {
  std::vector<int32_t> out;
  for (const auto& it : items) out.push_back(it.id);
  return out;
}

}  // namespace

// XDG_DATA_HOME counts only as an absolute path. Empty or relative, it gives way to HOME, which
// must be absolute too: "rel" with "home/u" yields no folder at all.
TEST(item_db, data_dir_from_environment) {
  // Stands first, so that it saves the real values before the loop overwrites them.
  ScopedEnv guard;
  struct Row {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::optional<std::string> dir;
  };
  const Row rows[] = {
      {"/x/data", "/home/u", "/x/data/marrowquintels/Marrowquintels/data"},
      {"/x/data", std::nullopt, "/x/data/marrowquintels/Marrowquintels/data"},
      {std::nullopt, "/home/u", "/home/u/.local/share/marrowquintels/Marrowquintels/data"},
      {"", "/home/u", "/home/u/.local/share/marrowquintels/Marrowquintels/data"},
      {"rel/data", "/home/u", "/home/u/.local/share/marrowquintels/Marrowquintels/data"},
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt},
      {"rel", "home/u", std::nullopt},
  };
  for (const auto& r : rows) {
    ScopedEnv::set("XDG_DATA_HOME", r.xdg);
    ScopedEnv::set("HOME", r.home);
    auto dir = item_db_data_dir();
    // Fatal on a mismatch, because the next lines read r.dir on the strength of it.
    ASSERT_EQ(dir.has_value(), r.dir.has_value()) << r.xdg.value_or("-") << " " << r.home.value_or("-");
    if (dir) {
      EXPECT_EQ(dir->string(), *r.dir);
    }
  }
  ScopedEnv::set("XDG_DATA_HOME", std::nullopt);
  ScopedEnv::set("HOME", std::nullopt);
  // The same absence reaches the caller of open_item_db as an error kind of its own, not as an
  // SQLite error.
  auto db = open_item_db();
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, DbError::Kind::NoDataDir);
  EXPECT_EQ(db.error().message(), "Failed to find app data directory");
}

TEST(item_db, fresh_folder_schema_and_reopen) {
  ScopedEnv guard;
  test::TempDir tmp;
  ScopedEnv::set("XDG_DATA_HOME", tmp.path().string());
  auto db = open_item_db();
  ASSERT_TRUE(db) << db.error().message();
  // Neither this file nor the folders above it exist before the call, so opening has to create
  // them.
  const fs::path file = tmp.path() / "marrowquintels" / "Marrowquintels" / "data" / "data.db";
  ASSERT_TRUE(fs::is_regular_file(file));

  EXPECT_EQ(*count_items(*db), 0u);
  EXPECT_TRUE(list_items(*db)->empty());
  // The result has two layers: the call succeeds, and the optional inside says that the key is
  // absent.
  EXPECT_FALSE(get_meta(*db, "ddragon_version")->has_value());

  test::RawSqlite raw(file);
  // An underscore is a wildcard in LIKE, so it is escaped to match only names that start with
  // "sqlite_", which drops the indexes SQLite makes itself. Sorting by rowid also fixes the order
  // in which tables and indexes are created.
  EXPECT_EQ(raw.rows("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                     "ORDER BY rowid"),
            (std::vector<std::string>{"table|items", "table|champions", "table|meta_builds", "table|matchup_builds",
                                      "table|meta", "index|idx_items_category", "index|idx_champions_key",
                                      "index|idx_meta_builds_champ", "index|idx_matchup_builds_champ"}));
  // The defaults matter beyond this test: rows inserted further down with just an id and a name
  // depend on them. The id shows no NOT NULL mark although it is the primary key.
  EXPECT_EQ(raw.rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('items')"),
            (std::vector<std::string>{"id|INTEGER|0|NULL|1",
                                      "name|TEXT|1|NULL|0",
                                      "description|TEXT|1|''|0",
                                      "plaintext|TEXT|1|''|0",
                                      "icon|TEXT|1|''|0",
                                      "stats_json|TEXT|1|'{}'|0",
                                      "gold_base|INTEGER|1|0|0",
                                      "gold_total|INTEGER|1|0|0",
                                      "gold_sell|INTEGER|1|0|0",
                                      "gold_purchasable|INTEGER|1|1|0",
                                      "passives|INTEGER|1|0|0",
                                      "category|TEXT|1|'basic'|0",
                                      "from_items|TEXT|1|'[]'|0",
                                      "into_items|TEXT|1|'[]'|0",
                                      "tags|TEXT|1|'[]'|0",
                                      "available_sr|INTEGER|1|1|0",
                                      "available_aram|INTEGER|1|1|0",
                                      "required_champion|TEXT|0|NULL|0",
                                      "melee_only|INTEGER|1|0|0",
                                      "ranged_only|INTEGER|1|0|0",
                                      "updated_at|INTEGER|1|0|0"}));
  // Packs a table into one string, a name:type:notnull:default:pk group per column. The ifnull is
  // needed because joining with NULL gives NULL, and group_concat would then leave out columns
  // that have no default.
  EXPECT_EQ(raw.rows("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || "
                     "ifnull(dflt_value, '-') || ':' || pk, ',') FROM pragma_table_info('meta_builds')"),
            (std::vector<std::string>{
                "id:INTEGER:0:-:1,champion_id:INTEGER:1:-:0,position:TEXT:1:-:0,patch:TEXT:1:-:0,"
                "starting_items:TEXT:1:'[]':0,core_items:TEXT:1:'[]':0,boots_json:TEXT:0:-:0,"
                "situational_items:TEXT:1:'[]':0,win_rate:REAL:1:0:0,pick_rate:REAL:1:0:0,ban_rate:REAL:1:0:0,"
                "games:INTEGER:1:0:0,updated_at:INTEGER:1:0:0"}));
  EXPECT_EQ(raw.rows("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || "
                     "ifnull(dflt_value, '-') || ':' || pk, ',') FROM pragma_table_info('matchup_builds')"),
            (std::vector<std::string>{
                "id:INTEGER:0:-:1,champion_id:INTEGER:1:-:0,position:TEXT:1:-:0,enemy_champion_id:INTEGER:1:-:0,"
                "enemy_position:TEXT:1:-:0,patch:TEXT:1:-:0,recommended_items:TEXT:1:'[]':0,"
                "avoid_items:TEXT:1:'[]':0,win_rate:REAL:1:0:0,matchup_frequency:REAL:1:0:0,games:INTEGER:1:0:0,"
                "notes:TEXT:0:-:0,updated_at:INTEGER:1:0:0"}));
  EXPECT_EQ(raw.rows("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || "
                     "ifnull(dflt_value, '-') || ':' || pk, ',') FROM pragma_table_info('champions')"),
            (std::vector<std::string>{"id:INTEGER:0:-:1,key:TEXT:1:-:0,name:TEXT:1:-:0,patch:TEXT:1:'':0"}));
  EXPECT_EQ(raw.rows("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, ',') "
                     "FROM pragma_table_info('meta')"),
            (std::vector<std::string>{"key:TEXT:0:1,value:TEXT:1:0"}));
  // The UNIQUE constraints and index columns.
  EXPECT_EQ(raw.rows("SELECT m.name, group_concat(i.name, ',') FROM sqlite_master m, pragma_index_info(m.name) i "
                     "WHERE m.type = 'index' GROUP BY m.name ORDER BY m.name"),
            (std::vector<std::string>{
                "idx_champions_key|key", "idx_items_category|category", "idx_matchup_builds_champ|champion_id,position",
                "idx_meta_builds_champ|champion_id,position", "sqlite_autoindex_champions_1|key",
                "sqlite_autoindex_matchup_builds_1|champion_id,position,enemy_champion_id,enemy_position,patch",
                "sqlite_autoindex_meta_1|key", "sqlite_autoindex_meta_builds_1|champion_id,position,patch"}));

  // Written so that the reopening below can show that the data survives it.
  ASSERT_TRUE(upsert_item(*db, simple_item(1001, 300)));
  ASSERT_TRUE(set_meta(*db, "ddragon_version", "14.1.1"));
  // Opening runs against tables that already exist, twice, and must neither fail nor empty them.
  // The first handle is still open meanwhile.
  for (int i = 0; i < 2; ++i) {
    auto again = open_item_db();
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ(*count_items(*again), 1u);
    EXPECT_EQ(ids_of(*list_items(*again)), std::vector<int32_t>{1001});
    EXPECT_EQ(get_meta(*again, "ddragon_version")->value_or(""), "14.1.1");
  }
}

TEST(item_db, open_failure_is_sqlite_error) {
  test::TempDir tmp;
  // A plain file stands where the folder should be, so the database file beneath it cannot be
  // opened.
  test::write_file(tmp / "blocker", "x");
  auto db = open_item_db_at(tmp / "blocker" / "data.db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, DbError::Kind::Sqlite);
  // Only the prefix is compared, because the rest of the message depends on how the open failed.
  EXPECT_EQ(db.error().message().rfind("Database error: ", 0), 0u);
}

TEST(item_db, round_trip_and_stored_texts) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  const Item it = full_item();
  // The opposite of the full item: zero price, flags off, empty lists and no champion, so NULL and
  // the empty forms are stored as well.
  Item bare = simple_item(7, 0, ItemCategory::JungleItem);
  bare.gold.purchasable = false;
  bare.available_on_sr = false;
  // Taken before and after the writes, in whole seconds, to bracket the stamp the database sets
  // itself.
  const int64_t before =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  ASSERT_TRUE(upsert_item(db, it));
  ASSERT_TRUE(upsert_item(db, bare));
  const int64_t after =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();

  Item expected = it;
  // The ally has no column in the items table, so it is the one field that does not come back.
  expected.required_ally.reset();
  auto got = get_item_by_id(db, it.id);
  ASSERT_TRUE(got && got->has_value());
  EXPECT_EQ(**got, expected);
  // Item 3031 comes before item 7, so this listing is not in id order. The raw query below sorts
  // by id and gives them the other way round.
  EXPECT_EQ(*list_items(db), (std::vector<Item>{expected, bare}));
  EXPECT_EQ(*list_items_by_category(db, ItemCategory::JungleItem), std::vector<Item>{bare});
  EXPECT_TRUE(list_items_by_category(db, ItemCategory::Epic)->empty());
  EXPECT_FALSE(get_item_by_id(db, 4242)->has_value());

  test::RawSqlite raw(file);
  // Pins the stored form. The category is "jungleitem" without an underscore, and the spelling
  // "jungle_item" reads as Basic in a later test. The three flags make 8226 together, and the
  // typeof columns show that an absent champion is a true NULL and not an empty text.
  auto rows = raw.rows(
      "SELECT from_items, into_items, tags, category, passives, gold_purchasable, available_sr, available_aram, "
      "required_champion, melee_only, ranged_only, typeof(passives), typeof(required_champion) "
      "FROM items ORDER BY id");
  EXPECT_EQ(rows, (std::vector<std::string>{"[]|[]|[]|jungleitem|0|0|0|0|NULL|0|0|integer|null",
                                            "[1038,1037,1018]|[-5]|[\"Damage\",\"Critical\\\"Strike\"]|legendary|"
                                            "8226|1|1|0|Kalista|1|0|integer|text"}));
  EXPECT_EQ(raw.rows("SELECT stats_json FROM items WHERE id = 3031"), std::vector<std::string>{to_json(it.stats)});
  for (const auto& stamp : raw.rows("SELECT updated_at FROM items")) {
    const int64_t t = std::stoll(stamp);
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
  }
}

// The writer turns infinity into null, which does not read back as a float. That failure resets
// the whole stat block, so the valid attack damage of 40 is lost with it, while the other columns
// keep their values.
TEST(item_db, non_finite_stats_read_back_as_zero) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  Item odd = simple_item(42, 3000, ItemCategory::Legendary);
  odd.stats.attack_damage = 40;
  odd.stats.armor = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(upsert_item(db, odd));
  test::RawSqlite raw(file);
  const auto stored = raw.rows("SELECT stats_json FROM items WHERE id = 42");
  ASSERT_EQ(stored.size(), 1u);
  // Shows that 40 did reach the file, so the zero seen later comes from reading and not from
  // writing.
  EXPECT_NE(stored[0].find("\"attack_damage\":40.0,"), std::string::npos) << stored[0];
  EXPECT_NE(stored[0].find("\"armor\":null,"), std::string::npos) << stored[0];
  auto got = get_item_by_id(db, 42);
  ASSERT_TRUE(got && got->has_value());
  EXPECT_EQ((*got)->stats, StatVector{});
  EXPECT_EQ((*got)->gold.total, 3000);
}

TEST(item_db, upsert_replaces_every_column) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  ASSERT_TRUE(upsert_item(db, full_item()));
  test::RawSqlite raw(file);
  // Sets the stamp to zero, so that a value above it proves the second upsert wrote the column.
  // Two real stamps could fall in the same second and look alike.
  raw.exec("UPDATE items SET updated_at = 0");

  // Has the same id as the full item. Its lists are empty and its champion is absent, so values
  // left over from the first write would break the comparison.
  Item changed = simple_item(3031, 10, ItemCategory::Boots);
  changed.description = "other";
  changed.required_champion.reset();
  changed.ranged_only = true;
  ASSERT_TRUE(upsert_item(db, changed));
  EXPECT_EQ(*count_items(db), 1u);
  EXPECT_EQ(get_item_by_id(db, 3031)->value(), changed);
  EXPECT_EQ(raw.rows("SELECT updated_at > 0, required_champion FROM items"), std::vector<std::string>{"1|NULL"});
}

TEST(item_db, rows_written_by_other_means) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  struct Row {
    const char* insert;
    int32_t id;
    // False means that reading the row by id is an error and that the listing leaves it out.
    bool converts;
    std::function<void(const Item&)> check;
  };
  // Two rules meet here. List and stats texts that do not fit fall back to empty or zero, and an
  // unknown category to Basic. Elsewhere a wrong type or range fails the row: a price of
  // 3000000000 is above the i32 limit of 2147483647, 1.5 and 0.5 are not integers, and a blob is
  // not text even when its bytes are readable.
  const Row rows[] = {
      {"INSERT INTO items (id, name, into_items) VALUES (900, 'spaced', '[ ]')", 900, true,
       [](const Item& i) { EXPECT_TRUE(i.into.empty()); }},
      {"INSERT INTO items (id, name, category) VALUES (901, 'jungle', 'jungle_item')", 901, true,
       [](const Item& i) { EXPECT_EQ(i.category, ItemCategory::Basic); }},
      {"INSERT INTO items (id, name, stats_json) VALUES (902, 'nostats', '{}')", 902, true,
       [](const Item& i) { EXPECT_EQ(i.stats, StatVector{}); }},
      {"INSERT INTO items (id, name, gold_total) VALUES (903, 'rich', 3000000000)", 903, false, nullptr},
      {"INSERT INTO items (id, name, from_items) VALUES (904, 'frac', '[1.5]')", 904, true,
       [](const Item& i) { EXPECT_TRUE(i.from.empty()); }},
      {"INSERT INTO items (id, name, from_items, tags) VALUES (905, 'ws', ' [ 1 ,\n2 ] ', '[ \"a\" , \"b\" ]')", 905,
       true,
       [](const Item& i) {
         // Spaces and newlines between the JSON parts are accepted.
         EXPECT_EQ(i.from, (std::vector<int32_t>{1, 2}));
         EXPECT_EQ(i.tags, (std::vector<std::string>{"a", "b"}));
       }},
      {"INSERT INTO items (id, name, from_items, into_items, tags) VALUES (906, 'bad', '[2147483648]', '[1e2]', "
       "'[1]')",
       906, true,
       [](const Item& i) {
         // 2147483648 is one past the i32 range, 1e2 is a floating point number, and the tag is a
         // number where a string is expected.
         EXPECT_TRUE(i.from.empty());
         EXPECT_TRUE(i.into.empty());
         EXPECT_TRUE(i.tags.empty());
       }},
      {"INSERT INTO items (id, name, from_items, into_items, tags) VALUES (907, 'junk', '[1] x', '[\"3\"]', 'no')", 907,
       true,
       [](const Item& i) {
         // Here the faults are text after the closing bracket, a string in a list of ids, and a
         // text that is not JSON at all.
         EXPECT_TRUE(i.from.empty());
         EXPECT_TRUE(i.into.empty());
         EXPECT_TRUE(i.tags.empty());
       }},
      {"INSERT INTO items (id, name, passives, gold_purchasable, required_champion) "
       "VALUES (908, 'wide', 4294967297, 7, 'Ornn')",
       908, true,
       [](const Item& i) {
         // 4294967297 is 2 to the power 32 plus 1. The upper bits are dropped and the remaining 1
         // is this flag.
         EXPECT_EQ(i.passives.bits, PassiveFlags::ANTI_CRIT);
         // The stored 7 counts as true. load_legendary_item_ids is stricter and does not accept a
         // 2 there.
         EXPECT_TRUE(i.gold.purchasable);
         EXPECT_EQ(i.required_champion, std::optional<std::string>("Ornn"));
         EXPECT_FALSE(i.required_ally);
       }},
      {"INSERT INTO items (id, name, passives, stats_json) VALUES (909, 'negflags', -1, '[1,2]')", 909, true,
       [](const Item& i) {
         // A stored -1 reads as no flags, not as all bits set.
         EXPECT_TRUE(i.passives.empty());
         EXPECT_EQ(i.stats, StatVector{});
       }},
      {"INSERT INTO items (id, name, stats_json) VALUES (910, 'blobstats', CAST('{}' AS BLOB))", 910, false, nullptr},
      {"INSERT INTO items (id, name, gold_base) VALUES (911, 'real', 1.5)", 911, false, nullptr},
      {"INSERT INTO items (id, name) VALUES (912, CAST('blob' AS BLOB))", 912, false, nullptr},
      {"INSERT INTO items (id, name, tags) VALUES (913, 'bad utf8', CAST(X'5B22FF225D' AS TEXT))", 913, true,
       [](const Item& i) { EXPECT_TRUE(i.tags.empty()); }},
      {"INSERT INTO items (id, name, melee_only) VALUES (914, 'realflag', 0.5)", 914, false, nullptr},
  };
  test::RawSqlite raw(file);
  for (const auto& r : rows) raw.exec(r.insert);
  // This id does not fit the i32 that get_item_by_id takes, so the row can appear only in the
  // listing, which leaves it out, and in the count.
  raw.exec("INSERT INTO items (id, name) VALUES (5000000000, 'huge id')");

  std::vector<int32_t> listed;
  for (const auto& r : rows) {
    auto got = get_item_by_id(db, r.id);
    if (!r.converts) {
      ASSERT_FALSE(got) << r.insert;
      EXPECT_EQ(got.error().kind, DbError::Kind::Sqlite);
      // Needed because these rows have no check, and calling an empty std::function throws.
      continue;
    }
    ASSERT_TRUE(got && got->has_value()) << r.insert << (got ? "" : got.error().message());
    r.check(**got);
    // The table is in ascending id order, so this list is already sorted and can be compared with
    // the sorted ids below.
    listed.push_back(r.id);
  }
  auto all = list_items(db);
  ASSERT_TRUE(all) << all.error().message();
  auto got_ids = ids_of(*all);
  std::sort(got_ids.begin(), got_ids.end());
  EXPECT_EQ(got_ids, listed);
  // The 15 rows of the table and the one with the huge id. Counting converts nothing, so rows that
  // cannot be read are included.
  EXPECT_EQ(*count_items(db), 16u);
}

// Despite the name, neither category nor price decides: row 7 has the defaults 'basic' and 0 and
// is accepted. What counts is being on sale, being available in the available_sr sense and
// building into nothing.
TEST(item_db, legendary_ids) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  Item finished = simple_item(1, 3000, ItemCategory::Legendary);
  Item component = simple_item(2, 1100, ItemCategory::Epic);
  // Building into item 1 makes this a component and keeps it out.
  component.into = {1};
  Item aram_only = simple_item(3, 3000, ItemCategory::Legendary);
  aram_only.available_on_sr = false;
  Item not_for_sale = simple_item(4, 3000, ItemCategory::Legendary);
  not_for_sale.gold.purchasable = false;
  for (const auto& it : {finished, component, aram_only, not_for_sale}) ASSERT_TRUE(upsert_item(db, it));
  test::RawSqlite raw(file);
  // Differs from the accepted row 7 only by the space in the list. It reads as an empty list in an
  // Item, but this filter does not take it for one, so the stored text has to be exactly "[]".
  raw.exec("INSERT INTO items (id, name, into_items) VALUES (5, 'spaced', '[ ]')");
  // An id beyond i32 is left out and does not fail the load.
  raw.exec("INSERT INTO items (id, name) VALUES (5000000000, 'huge id')");
  // The flag has to be exactly 1 here, although other non-zero values read as true in an Item.
  raw.exec("INSERT INTO items (id, name, gold_purchasable) VALUES (6, 'two', 2)");
  raw.exec("INSERT INTO items (id, name) VALUES (7, 'defaults')");
  auto ids = load_legendary_item_ids(db);
  ASSERT_TRUE(ids) << ids.error().message();
  EXPECT_EQ(*ids, (std::unordered_set<int32_t>{1, 7}));
}

TEST(item_db, meta_keys) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  EXPECT_FALSE(get_meta(db, "ddragon_version")->has_value());
  ASSERT_TRUE(set_meta(db, "ddragon_version", "14.1.1"));
  // The second write to the same key replaces the first, so the raw query finds one row for it.
  ASSERT_TRUE(set_meta(db, "ddragon_version", "14.2.1"));
  // The quote and the semicolon must be stored as plain text. The reads that follow would fail if
  // the value had run as SQL.
  ASSERT_TRUE(set_meta(db, "other", "x'); DROP TABLE meta; --"));
  EXPECT_EQ(get_meta(db, "ddragon_version")->value_or(""), "14.2.1");
  EXPECT_EQ(get_meta(db, "other")->value_or(""), "x'); DROP TABLE meta; --");
  test::RawSqlite raw(file);
  EXPECT_EQ(raw.rows("SELECT key, value FROM meta ORDER BY key"),
            (std::vector<std::string>{"ddragon_version|14.2.1", "other|x'); DROP TABLE meta; --"}));
  raw.exec("INSERT INTO meta (key, value) VALUES ('blob', CAST('v' AS BLOB))");
  auto blob = get_meta(db, "blob");
  // A value of the wrong type is an error, and is not reported as a missing key.
  ASSERT_FALSE(blob);
  EXPECT_EQ(blob.error().kind, DbError::Kind::Sqlite);
}

TEST(item_db, failing_step_fails_the_listing) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  // The raw connection swaps the table for a view of the same name after the database has been
  // opened. The view must offer the column names the reads ask for. For n = 3 json_array_length
  // gets 'x' and raises; for the others it adds 0, so their ids are 1, 2 and 4.
  test::RawSqlite raw(file);
  // The third row's id raises inside SQLite while the rows are stepped.
  raw.exec(
      "DROP TABLE items;"
      "CREATE TABLE base (n INTEGER);"
      "INSERT INTO base VALUES (1), (2), (3), (4);"
      "CREATE VIEW items AS SELECT n + json_array_length(CASE WHEN n = 3 THEN 'x' ELSE '[]' END) AS id, "
      "'n' AS name, '' AS description, '' AS plaintext, '' AS icon, '{}' AS stats_json, 0 AS gold_base, "
      "n AS gold_total, 0 AS gold_sell, 1 AS gold_purchasable, 0 AS passives, 'basic' AS category, "
      "'[]' AS from_items, '[]' AS into_items, '[]' AS tags, 1 AS available_sr, 1 AS available_aram, "
      "NULL AS required_champion, 0 AS melee_only, 0 AS ranged_only FROM base;");
  // The count succeeds because it does not need the id, so the failures below come from stepping
  // through the rows.
  EXPECT_EQ(*count_items(db), 4u);
  auto all = list_items(db);
  // A row that merely does not convert is left out, but an error raised by SQLite must not pass
  // for the end of the rows, or the list would be cut short without notice.
  ASSERT_FALSE(all);
  EXPECT_EQ(all.error().kind, DbError::Kind::Sqlite);
  EXPECT_NE(all.error().message().find("malformed JSON"), std::string::npos) << all.error().message();
  EXPECT_FALSE(list_items_by_category(db, ItemCategory::Basic));
  auto ids = load_legendary_item_ids(db);
  ASSERT_FALSE(ids);
  EXPECT_EQ(ids.error().kind, DbError::Kind::Sqlite);
  // The handle stays usable.
  EXPECT_TRUE(get_item_by_id(db, 1)->has_value());
}

TEST(item_db, stored_texts_that_are_not_utf8_read_as_defaults) {
  test::TempDir tmp;
  const fs::path file = tmp / "data.db";
  Database db = open_at(file);
  // The fields start with real values, so that the defaults seen later can come only from the
  // damaged texts.
  Item stored = simple_item(920, 100);
  stored.stats.armor = 5;
  stored.from = {1};
  stored.into = {2};
  stored.tags = {"t"};
  ASSERT_TRUE(upsert_item(db, stored));
  test::RawSqlite raw(file);
  // A lone 0xFF byte inside otherwise readable texts.
  raw.exec(
      "UPDATE items SET stats_json = CAST(X'7B22FF227D' AS TEXT), from_items = CAST(X'5B315DFF' AS TEXT), "
      "into_items = CAST(X'FF5B325D' AS TEXT), tags = CAST(X'5B22FF225D' AS TEXT) WHERE id = 920");
  auto got = get_item_by_id(db, 920);
  // Inside a failed result there is no optional to look at, so the message tells an absent row
  // from an error.
  ASSERT_TRUE(got && got->has_value()) << (got ? "absent" : got.error().message());
  EXPECT_EQ((*got)->stats, StatVector{});
  EXPECT_TRUE((*got)->from.empty());
  EXPECT_TRUE((*got)->into.empty());
  EXPECT_TRUE((*got)->tags.empty());
  auto all = list_items(db);
  // The row stays in the listing although four of its texts are damaged.
  ASSERT_TRUE(all);
  EXPECT_EQ(ids_of(*all), std::vector<int32_t>{920});

  // Names stay strict: a row whose name is not UTF-8 does not convert.
  raw.exec("UPDATE items SET name = CAST(X'FF' AS TEXT) WHERE id = 920");
  EXPECT_FALSE(get_item_by_id(db, 920));
}

// Here the parent folder itself is missing and cannot be made beneath a plain file. The error has
// the same kind as a failed open, but its message names the folder step.
TEST(item_db, folder_that_cannot_be_created_is_reported) {
  test::TempDir tmp;
  test::write_file(tmp / "file", "x");
  auto db = open_item_db_at(tmp / "file" / "sub" / "data.db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, DbError::Kind::Sqlite);
  EXPECT_NE(db.error().message().find("cannot create folder"), std::string::npos) << db.error().message();
}
