#pragma once
// A plain SQLite connection for writing and reading fixture databases.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace korvane::test {

// A value bound to one statement parameter; nullptr binds NULL.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

template <class T>
SqlValue or_null(const std::optional<T>& v) {
  return v ? SqlValue(*v) : SqlValue(nullptr);
}

class RawSqlite {
 public:
  // Opens `path`, creating the file when missing.
  explicit RawSqlite(const std::filesystem::path& path);
  ~RawSqlite();
  RawSqlite(const RawSqlite&) = delete;
  RawSqlite& operator=(const RawSqlite&) = delete;

  // Runs every statement of `script`.
  void exec(const std::string& script);
  // Every row, columns joined with '|' (NULL as "NULL").
  std::vector<std::string> rows(const std::string& sql);
  // Runs one statement with `values` bound to ?1..?n.
  void insert(const std::string& sql, const std::vector<SqlValue>& values);

 private:
  sqlite3* db_ = nullptr;
};

// Writes a database file from a script and closes it; returns `path`.
std::filesystem::path make_db(const std::filesystem::path& path, const std::string& script);

}  // namespace korvane::test
