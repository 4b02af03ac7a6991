#include "common/sqlite.hpp"

#include <limits>

#include "common/text.hpp"

namespace korvane::sqlite {
namespace {

const char* type_name(int t) {
  switch (t) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

SqlResult<Connection> Connection::open(std::string_view path, int flags) {
  if (path.find('\0') != std::string_view::npos) return err(Error{"path contains a NUL character"});
  std::string p(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(p.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    Error e{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return err(std::move(e));
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  return Connection(db);
}

std::string Connection::errmsg() const {
  return sqlite3_errmsg(db_.get());
}

SqlResult<void> Connection::exec_script(const char* sql) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    Error e{msg ? msg : sqlite3_errstr(rc)};
    sqlite3_free(msg);
    return err(std::move(e));
  }
  return {};
}

SqlResult<Statement> Statement::prepare(const Connection& c, std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(c.handle(), sql.data(), static_cast<int>(sql.size()), &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    return err(Error{c.errmsg()});
  }
  return Statement(s, c.handle());
}

Error Statement::check(int rc) const {
  (void)rc;
  return Error{sqlite3_errmsg(db_)};
}

SqlResult<void> Statement::bind_int64(int index, int64_t v) {
  int rc = sqlite3_bind_int64(stmt_.get(), index, v);
  if (rc != SQLITE_OK) return err(check(rc));
  return {};
}

SqlResult<void> Statement::bind_text(int index, std::string_view v) {
  int rc = sqlite3_bind_text64(stmt_.get(), index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return err(check(rc));
  return {};
}

SqlResult<void> Statement::bind_null(int index) {
  int rc = sqlite3_bind_null(stmt_.get(), index);
  if (rc != SQLITE_OK) return err(check(rc));
  return {};
}

SqlResult<Step> Statement::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  return err(check(rc));
}

int Statement::column_type(int col) const {
  return sqlite3_column_type(stmt_.get(), col);
}

Error Statement::type_error(int col, std::string_view wanted) const {
  const char* name = sqlite3_column_name(stmt_.get(), col);
  return Error{"Invalid column type " + std::string(type_name(column_type(col))) + " at index: " + std::to_string(col) +
               ", name: " + (name ? name : "?") + " (expected " + std::string(wanted) + ")"};
}

SqlResult<int64_t> Statement::col_int64(int col) const {
  if (column_type(col) != SQLITE_INTEGER) return err(type_error(col, "Integer"));
  return static_cast<int64_t>(sqlite3_column_int64(stmt_.get(), col));
}

SqlResult<int32_t> Statement::col_i32(int col) const {
  auto v = col_int64(col);
  if (!v) return err(std::move(v).error());
  if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
    return err(Error{"Integer " + to_decimal(*v) + " out of range at index " + std::to_string(col)});
  return static_cast<int32_t>(*v);
}

SqlResult<uint32_t> Statement::col_u32(int col) const {
  auto v = col_int64(col);
  if (!v) return err(std::move(v).error());
  if (*v < 0 || *v > std::numeric_limits<uint32_t>::max())
    return err(Error{"Integer " + to_decimal(*v) + " out of range at index " + std::to_string(col)});
  return static_cast<uint32_t>(*v);
}

SqlResult<bool> Statement::col_bool(int col) const {
  auto v = col_int64(col);
  if (!v) return err(std::move(v).error());
  return *v != 0;
}

SqlResult<std::string> Statement::col_text(int col) const {
  if (column_type(col) != SQLITE_TEXT) return err(type_error(col, "Text"));
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), col));
  auto n = static_cast<size_t>(sqlite3_column_bytes(stmt_.get(), col));
  std::string s(p ? p : "", n);
  if (!is_valid_utf8(s)) return err(Error{"invalid UTF-8 text at index " + std::to_string(col)});
  return s;
}

SqlResult<std::optional<std::string>> Statement::col_opt_text(int col) const {
  if (column_type(col) == SQLITE_NULL) return std::optional<std::string>{};
  auto t = col_text(col);
  if (!t) return err(std::move(t).error());
  return std::optional<std::string>{std::move(*t)};
}

SqlResult<double> Statement::col_f64(int col) const {
  int t = column_type(col);
  if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return err(type_error(col, "Real"));
  if (t == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(stmt_.get(), col));
  return sqlite3_column_double(stmt_.get(), col);
}

SqlResult<float> Statement::col_f32(int col) const {
  auto d = col_f64(col);
  if (!d) return err(std::move(d).error());
  return static_cast<float>(*d);
}

}  // namespace korvane::sqlite
