#pragma once
// One shared SQLite connection behind a mutex. Statements take bound
// parameters only; column reads check the storage class instead of converting
// silently. Every call holds the lock from prepare to its last row; a
// transaction holds it from its begin to its end.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.hpp"

struct sqlite3_stmt;

namespace korvane::sqlite {

// SQLite's own message for a failure, or a column-conversion text.
struct Error {
  std::string message;
  int code = 1;  // SQLite's extended result code (SQLITE_ERROR when none applies)
};

template <class T>
using SqlResult = Result<T, Error>;

// Open flags, as SQLite defines them.
inline constexpr int kReadOnly = 0x00000001;
inline constexpr int kReadWrite = 0x00000002;
inline constexpr int kCreate = 0x00000004;
inline constexpr int kUri = 0x00000040;
inline constexpr int kNoMutex = 0x00008000;

// Storage classes of a column value.
enum class Type { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

// One statement parameter: NULL, an integer (flags as 0/1) or a text.
class Param {
 public:
  Param(std::nullptr_t) {}
  Param(bool v) : v_(int64_t{v ? 1 : 0}) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(int64_t))) Param(T v)
      : v_(static_cast<int64_t>(v)) {}
  Param(std::string_view v) : v_(v) {}
  Param(const std::string& v) : v_(std::string_view(v)) {}
  Param(const char* v) : v_(std::string_view(v)) {}
  template <class T>
  Param(const std::optional<T>& v) : Param(v ? Param(*v) : Param(nullptr)) {}

  const std::variant<std::monostate, int64_t, std::string_view>& value() const { return v_; }

 private:
  std::variant<std::monostate, int64_t, std::string_view> v_;
};

using Params = std::initializer_list<Param>;

// The current row of a running statement; valid only inside a row callback.
class Row {
 public:
  Type type(int col) const;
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
  // TEXT, any bytes (no UTF-8 check).
  SqlResult<std::string> col_raw_text(int col) const;
  // NULL (none) or TEXT.
  SqlResult<std::optional<std::string>> col_opt_text(int col) const;
  // REAL, or INTEGER converted.
  SqlResult<double> col_f64(int col) const;
  SqlResult<float> col_f32(int col) const;

 private:
  friend class Db;
  explicit Row(sqlite3_stmt* st) : st_(st) {}
  Error type_error(int col, std::string_view wanted) const;
  sqlite3_stmt* st_;
};

// What a listing does with a row that does not convert.
enum class BadRow { Fail, Skip };

class Transaction;

// A connection shared by copies of the handle; it closes with the last copy.
class Db {
 public:
  // Extended result codes on, busy timeout 5,000 ms. A path holding a NUL is
  // refused before SQLite sees it.
  static SqlResult<Db> open(std::string_view path, int flags);

  // Runs a script of statements in order, stopping at the first failure.
  SqlResult<void> exec_script(std::string_view sql) const;
  // Runs one statement to its end; rows it yields are ignored.
  SqlResult<void> run(std::string_view sql, Params params = {}) const;
  // Calls on_row for every row. A failing step or an error from on_row ends
  // the call with that error.
  SqlResult<void> each(std::string_view sql, Params params,
                       const std::function<SqlResult<void>(const Row&)>& on_row) const;

  // Every row through convert (Row -> SqlResult<T>). A failing step fails the
  // call; a row that does not convert fails it or is left out, as `bad` says.
  template <class Convert>
  auto all(std::string_view sql, Params params, Convert&& convert, BadRow bad = BadRow::Fail) const
      -> SqlResult<std::vector<typename std::invoke_result_t<Convert&, const Row&>::value_type>>;

  // The first row through convert; none when the statement yields no row.
  template <class Convert>
  auto one(std::string_view sql, Params params, Convert&& convert) const
      -> SqlResult<std::optional<typename std::invoke_result_t<Convert&, const Row&>::value_type>>;

  // BEGIN IMMEDIATE: SQLite's write lock on the file from the start.
  SqlResult<Transaction> begin() const;

 private:
  friend class Transaction;
  struct State;
  explicit Db(std::shared_ptr<State> s) : state_(std::move(s)) {}
  // Steps the statement while on_row answers true.
  SqlResult<void> step_rows(std::string_view sql, Params params,
                            const std::function<SqlResult<bool>(const Row&)>& on_row) const;
  std::shared_ptr<State> state_;
};

// A transaction begun by Db::begin, used on the thread that began it. Until it
// commits or ends it holds the connection's lock: that thread's statements run
// inside it, while copies of the handle on other threads wait, so they never
// see its writes half done. Ending without a commit rolls it back; a process
// that ends meanwhile leaves SQLite's journal, which rolls it back when the file
// is next opened.
class Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // A failed commit leaves the transaction open, to roll back at its end.
  SqlResult<void> commit();

 private:
  friend class Db;
  Transaction(Db db, std::unique_lock<std::recursive_mutex> lock) : db_(std::move(db)), lock_(std::move(lock)) {}
  Db db_;
  std::unique_lock<std::recursive_mutex> lock_;
  bool open_ = true;
};

template <class Convert>
auto Db::all(std::string_view sql, Params params, Convert&& convert, BadRow bad) const
    -> SqlResult<std::vector<typename std::invoke_result_t<Convert&, const Row&>::value_type>> {
  using T = typename std::invoke_result_t<Convert&, const Row&>::value_type;
  std::vector<T> out;
  auto done = step_rows(sql, params, [&](const Row& row) -> SqlResult<bool> {
    auto v = convert(row);
    if (v)
      out.push_back(std::move(*v));
    else if (bad == BadRow::Fail)
      return err(std::move(v).error());
    return true;
  });
  KORVANE_TRY_VOID(std::move(done));
  return out;
}

template <class Convert>
auto Db::one(std::string_view sql, Params params, Convert&& convert) const
    -> SqlResult<std::optional<typename std::invoke_result_t<Convert&, const Row&>::value_type>> {
  using T = typename std::invoke_result_t<Convert&, const Row&>::value_type;
  std::optional<T> out;
  auto done = step_rows(sql, params, [&](const Row& row) -> SqlResult<bool> {
    KORVANE_TRY(auto v, convert(row));
    out.emplace(std::move(v));
    return false;
  });
  KORVANE_TRY_VOID(std::move(done));
  return out;
}

}  // namespace korvane::sqlite
