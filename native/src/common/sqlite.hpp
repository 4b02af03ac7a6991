#pragma once
// Thin RAII layer over SQLite: every statement has bound parameters only, and
// column reads check the storage class instead of converting silently.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/result.hpp"

// In a function returning SqlResult<T>: stores a column read into `slot`, or
// returns its error.
#define KORVANE_SQL_COL(slot, expr)                                            \
  do {                                                                         \
    auto korvane_col_ = (expr);                                                \
    if (!korvane_col_) return ::korvane::err(std::move(korvane_col_).error()); \
    slot = std::move(*korvane_col_);                                           \
  } while (0)

namespace korvane::sqlite {

// SQLite's own message for a failure, or a column-conversion text.
struct Error {
  std::string message;
};

template <class T>
using SqlResult = Result<T, Error>;

class Connection {
 public:
  // Opens with extended result codes and a 5,000 ms busy timeout.
  // `path` must not contain a NUL (SQLite could not take it).
  static SqlResult<Connection> open(std::string_view path, int flags);

  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;

  // Runs a script of statements in order, stopping at the first failure.
  SqlResult<void> exec_script(const char* sql);
  sqlite3* handle() const { return db_.get(); }
  std::string errmsg() const;

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit Connection(sqlite3* db) : db_(db) {}
  std::unique_ptr<sqlite3, Close> db_;
};

enum class Step { Row, Done };

class Statement {
 public:
  static SqlResult<Statement> prepare(const Connection& c, std::string_view sql);

  SqlResult<void> bind_int64(int index, int64_t v);
  SqlResult<void> bind_text(int index, std::string_view v);
  SqlResult<void> bind_null(int index);
  SqlResult<Step> step();
  // Steps to the end, calling on_row(*this) for every row. A failed step ends
  // it with that error; so does an error that on_row returns (when it returns
  // SqlResult<void>).
  template <class OnRow>
  SqlResult<void> each_row(OnRow&& on_row);

  int column_type(int col) const;  // SQLITE_INTEGER, SQLITE_TEXT, ...
  bool column_is_null(int col) const { return column_type(col) == SQLITE_NULL; }
  // INTEGER storage only.
  SqlResult<int64_t> col_int64(int col) const;
  // INTEGER within the signed 32-bit range.
  SqlResult<int32_t> col_i32(int col) const;
  // INTEGER within 0..4294967295.
  SqlResult<uint32_t> col_u32(int col) const;
  // INTEGER; non-zero is true.
  SqlResult<bool> col_bool(int col) const;
  // TEXT holding valid UTF-8.
  SqlResult<std::string> col_text(int col) const;
  // NULL (none) or TEXT.
  SqlResult<std::optional<std::string>> col_opt_text(int col) const;
  // REAL, or INTEGER converted.
  SqlResult<double> col_f64(int col) const;
  SqlResult<float> col_f32(int col) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3_stmt* s, sqlite3* db) : stmt_(s), db_(db) {}
  Error type_error(int col, std::string_view wanted) const;
  Error check(int rc) const;
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  sqlite3* db_;
};

template <class OnRow>
SqlResult<void> Statement::each_row(OnRow&& on_row) {
  for (;;) {
    auto s = step();
    if (!s) return err(std::move(s).error());
    if (*s == Step::Done) return {};
    if constexpr (std::is_void_v<decltype(on_row(*this))>) {
      on_row(*this);
    } else if (auto r = on_row(*this); !r) {
      return r;
    }
  }
}

}  // namespace korvane::sqlite
