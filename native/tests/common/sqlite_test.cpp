#include "common/sqlite.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

using namespace korvane;
using sqlite::Row;

namespace {

sqlite::Db memory_db() {
  auto db = sqlite::Db::open(":memory:", sqlite::kReadWrite | sqlite::kCreate | sqlite::kNoMutex);
  if (!db) throw std::runtime_error(db.error().message);
  return *db;
}

// typeof and quote of the one bound value.
std::string described(const sqlite::Db& db, sqlite::Param p) {
  auto r = db.one("SELECT typeof(?1) || ':' || quote(?1)", {p}, [](const Row& row) { return row.col_text(0); });
  if (!r || !*r) return "failed";
  return **r;
}

// The rows of table t; -1 when the count fails.
int32_t row_count(const sqlite::Db& db) {
  auto n = db.one("SELECT COUNT(*) FROM t", {}, [](const Row& r) { return r.col_i32(0); });
  return n && *n ? **n : -1;
}

// The scheduler's state of one of this process's threads ('R' runnable, 'S'
// asleep, as a thread waiting at a lock is): the field after the name in its
// stat. '?' once the thread has ended.
char thread_state(pid_t tid) {
  std::string stat;
  getline(std::ifstream("/proc/self/task/" + std::to_string(tid) + "/stat"), stat);  // a failed read sets badbit
  const size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= stat.size() ? '?' : stat[name_end + 2];
}

}  // namespace

TEST(sqlite, parameters_bind_by_kind) {
  auto db = memory_db();
  const std::optional<std::string> none;
  const std::optional<std::string> some = "x";
  const std::string with_nul("a\0b", 3);
  struct Case {
    sqlite::Param p;
    const char* expected;
  };
  const Case cases[] = {
      {std::numeric_limits<int32_t>::min(), "integer:-2147483648"},
      {std::numeric_limits<uint32_t>::max(), "integer:4294967295"},
      {int64_t{1} << 40, "integer:1099511627776"},
      {true, "integer:1"},
      {false, "integer:0"},
      {"it's", "text:'it''s'"},
      {std::string_view(""), "text:''"},
      {none, "null:NULL"},
      {some, "text:'x'"},
      {std::optional<int32_t>(7), "integer:7"},
      {nullptr, "null:NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(described(db, c.p), c.expected);
  // Texts bind with their length, NUL bytes included.
  auto n = db.one("SELECT length(CAST(?1 AS BLOB))", {with_nul}, [](const Row& r) { return r.col_i32(0); });
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, std::optional<int32_t>(3));
}

TEST(sqlite, rows_all_one_and_bad_rows) {
  auto db = memory_db();
  ASSERT_TRUE(db.exec_script("CREATE TABLE t (n); INSERT INTO t VALUES (1), ('two'), (3);"));
  auto as_int = [](const Row& r) { return r.col_i32(0); };

  auto skipped = db.all("SELECT n FROM t ORDER BY rowid", {}, as_int, sqlite::BadRow::Skip);
  ASSERT_TRUE(skipped) << skipped.error().message;
  EXPECT_EQ(*skipped, (std::vector<int32_t>{1, 3}));

  auto strict = db.all("SELECT n FROM t ORDER BY rowid", {}, as_int);
  ASSERT_FALSE(strict);
  EXPECT_NE(strict.error().message.find("Invalid column type Text"), std::string::npos) << strict.error().message;

  auto first = db.one("SELECT n FROM t WHERE n > ?1 ORDER BY n", {0}, as_int);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, std::optional<int32_t>(1));
  auto nothing = db.one("SELECT n FROM t WHERE n = ?1", {99}, as_int);
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(nothing->has_value());

  // Copies share the connection.
  const sqlite::Db copy = db;
  ASSERT_TRUE(copy.run("INSERT INTO t VALUES (?1)", {4}));
  EXPECT_EQ(db.all("SELECT n FROM t", {}, as_int, sqlite::BadRow::Skip)->size(), 3u);
}

TEST(sqlite, failures_carry_sqlite_messages_and_codes) {
  auto db = memory_db();
  ASSERT_TRUE(db.exec_script("CREATE TABLE k (id INTEGER PRIMARY KEY); INSERT INTO k VALUES (1);"));
  struct Case {
    const char* sql;
    std::vector<sqlite::Param> params;
    const char* message_part;
    int code;
  };
  const Case cases[] = {
      {"INSERT INTO k VALUES (?1)", {1}, "UNIQUE constraint failed: k.id", 1555},  // SQLITE_CONSTRAINT_PRIMARYKEY
      {"SELECT * FROM missing", {}, "no such table: missing", 1},
      {"SELEC 1", {}, "syntax error", 1},
      {"SELECT ?1, ?2", {1}, "2 parameters, 1 given", 25},            // SQLITE_RANGE
      {"SELECT 1; DROP TABLE k", {}, "more than one statement", 21},  // SQLITE_MISUSE
      {"   ", {}, "empty statement", 21},
      {"SELECT json_extract('x', '$.a')", {}, "malformed JSON", 1},
  };
  for (const auto& c : cases) {
    auto r = c.params.empty() ? db.run(c.sql) : db.run(c.sql, {c.params[0]});
    ASSERT_FALSE(r) << c.sql;
    EXPECT_NE(r.error().message.find(c.message_part), std::string::npos) << c.sql << ": " << r.error().message;
    EXPECT_EQ(r.error().code, c.code) << c.sql;
  }
  // Still usable, and the refused second statement never ran.
  EXPECT_TRUE(db.run("SELECT id FROM k"));

  auto bad = db.exec_script("CREATE TABLE a (x); CREATE TABLE a (x); CREATE TABLE b (x);");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "table a already exists");
  EXPECT_TRUE(db.run("SELECT * FROM a"));
  EXPECT_FALSE(db.run("SELECT * FROM b"));
}

TEST(sqlite, opening) {
  EXPECT_FALSE(sqlite::Db::open(std::string("a\0b", 3), sqlite::kReadWrite | sqlite::kCreate));
  test::TempDir tmp;
  auto missing = sqlite::Db::open((tmp / "absent.db").string(), sqlite::kReadOnly);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(tmp / "absent.db"));
}

TEST(sqlite, copies_used_from_several_threads) {
  test::TempDir tmp;
  auto opened = sqlite::Db::open((tmp / "t.db").string(), sqlite::kReadWrite | sqlite::kCreate | sqlite::kNoMutex);
  ASSERT_TRUE(opened);
  const sqlite::Db db = *opened;
  ASSERT_TRUE(db.run("CREATE TABLE t (n INTEGER)"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([copy = db, t] {
      for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(copy.run("INSERT INTO t VALUES (?1)", {t * 100 + i}));
        EXPECT_TRUE(copy.all("SELECT n FROM t", {}, [](const Row& r) { return r.col_i32(0); }));
      }
    });
  for (auto& th : threads) th.join();
  auto n = db.one("SELECT COUNT(*) FROM t", {}, [](const Row& r) { return r.col_i32(0); });
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, std::optional<int32_t>(200));
}

TEST(sqlite, transactions_commit_or_roll_back_whole) {
  auto db = memory_db();
  ASSERT_TRUE(
      db.exec_script("PRAGMA foreign_keys = ON; CREATE TABLE p (id INTEGER PRIMARY KEY);"
                     "CREATE TABLE t (n INTEGER, p INTEGER REFERENCES p (id) DEFERRABLE INITIALLY DEFERRED);"));
  const auto rows = [&] {
    return db.one("SELECT COUNT(*) FROM t", {}, [](const Row& r) { return r.col_i32(0); })->value_or(-1);
  };
  {
    auto tx = db.begin();
    ASSERT_TRUE(tx) << tx.error().message;
    ASSERT_TRUE(db.run("INSERT INTO t (n) VALUES (1)"));
    ASSERT_TRUE(db.run("INSERT INTO t (n) VALUES (2)"));
    ASSERT_TRUE(tx->commit());
  }
  EXPECT_EQ(rows(), 2);
  {
    // A failed statement does not end it; its end without a commit rolls back.
    auto tx = db.begin();
    ASSERT_TRUE(tx);
    ASSERT_TRUE(db.run("INSERT INTO t (n) VALUES (3)"));
    EXPECT_FALSE(db.run("INSERT INTO missing VALUES (4)"));
    ASSERT_TRUE(db.run("INSERT INTO t (n) VALUES (5)"));
    EXPECT_EQ(rows(), 4);  // its own writes, inside it
  }
  EXPECT_EQ(rows(), 2);
  {
    // The deferred key fails the commit, which leaves it open to roll back at its end.
    auto tx = db.begin();
    ASSERT_TRUE(tx);
    ASSERT_TRUE(db.run("INSERT INTO t (n, p) VALUES (6, 99)"));
    auto committed = tx->commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().code, 787);  // SQLITE_CONSTRAINT_FOREIGNKEY
  }
  EXPECT_EQ(rows(), 2);
  auto again = db.begin();  // nothing left open
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_TRUE(again->commit());
}

// The copy reads once the transaction holds the first of its two rows; the
// transaction writes the second only when the copy has read, or sleeps: awake up
// to its read, it can sleep only at the lock. Waiting there, the copy sees both
// rows; reading inside the transaction, one.
TEST(sqlite, a_copy_on_another_thread_waits_for_an_open_transaction) {
  ASSERT_EQ(thread_state(gettid()), 'R');
  auto db = memory_db();
  ASSERT_TRUE(db.run("CREATE TABLE t (n INTEGER)"));
  std::atomic<pid_t> reader_tid{0};
  std::atomic<bool> go{false}, reading{false}, read{false};
  int32_t seen = -1;  // the reader's, until `read`
  std::thread reader([&, copy = db] {
    (void)row_count(copy);  // a first call's work done before the transaction
    reader_tid = gettid();
    while (!go) std::this_thread::yield();
    reading = true;
    seen = row_count(copy);
    read = true;
  });
  while (reader_tid == 0) std::this_thread::yield();
  {
    auto tx = db.begin();
    EXPECT_TRUE(tx);
    EXPECT_TRUE(db.run("INSERT INTO t VALUES (1)"));
    go = true;
    while (!reading) std::this_thread::yield();
    while (!read && thread_state(reader_tid) != 'S') std::this_thread::yield();
    EXPECT_TRUE(db.run("INSERT INTO t VALUES (2)"));
    if (tx) {
      EXPECT_TRUE(tx->commit());
    }
  }  // its end lets the reader in, committed or not
  reader.join();
  EXPECT_EQ(seen, 2);
}
