/*
 * Wraps one SQLite connection so that tests can script, fill and dump databases. SQLite errors in
 * opening, preparing, binding and running scripts or inserts become non-fatal gtest failures
 * carrying SQLite's message, so the calling test keeps running. Each call prepares and finalizes
 * its own statement, leaving only the connection as shared state.
 */
#include "support/raw_sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace korvane::test {

RawSqlite::RawSqlite(const std::filesystem::path& path) {
  // SQLite normally hands back a handle even when opening fails, which is why the message can be
  // read here and the destructor still closes it.
  if (sqlite3_open(path.string().c_str(), &db_) != SQLITE_OK)
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
}

RawSqlite::~RawSqlite() {
  sqlite3_close(db_);
}

void RawSqlite::exec(const std::string& script) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
    ADD_FAILURE() << script << ": " << (msg ? msg : sqlite3_errmsg(db_));
  // sqlite3_exec allocates the message, so it is released here; freeing null does nothing.
  sqlite3_free(msg);
}

std::vector<std::string> RawSqlite::rows(const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return out;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string line;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      if (c) line += "|";
      auto t = sqlite3_column_text(st, c);
      // A NULL column yields a null pointer, which must not be appended to a string. The result
      // looks the same as a stored text "NULL".
      line += t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    out.push_back(line);
  }
  sqlite3_finalize(st);
  return out;
}

void RawSqlite::insert(const std::string& sql, const std::vector<SqlValue>& values) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return;
  }
  // SQLite numbers parameters from 1, so the first value goes to ?1.
  int i = 1;
  for (const auto& v : values) {
    int rc = SQLITE_OK;
    if (auto* n = std::get_if<int64_t>(&v))
      rc = sqlite3_bind_int64(st, i, *n);
    else if (auto* d = std::get_if<double>(&v))
      rc = sqlite3_bind_double(st, i, *d);
    else if (auto* s = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text(st, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
      rc = sqlite3_bind_null(st, i);
    if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": cannot bind ?" << i << ": " << sqlite3_errmsg(db_);
    ++i;
  }
  // Only a statement that finishes without returning a row passes.
  if (sqlite3_step(st) != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
  sqlite3_finalize(st);
}

// The connection is local, so the file is closed by the time the caller gets the path.
std::filesystem::path make_db(const std::filesystem::path& path, const std::string& script) {
  RawSqlite db(path);
  db.exec(script);
  return path;
}

}  // namespace korvane::test
