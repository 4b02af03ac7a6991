/*
 * Runs SQL on one SQLite connection and turns its result codes into errors that carry a message.
 * Opening builds a shared state of connection and mutex, which copies of the handle point to.
 * Single statements go through one routine that locks, prepares, checks, binds and steps, handing
 * the current row to a callback; the row readers check the storage class before they fetch a
 * value. A transaction keeps the mutex from its BEGIN on, and its own statements lock it again on
 * the same thread.
 */
#include "common/sqlite.hpp"

#include <sqlite3.h>

#include <limits>
#include <mutex>
#include <utility>

#include "common/text.hpp"

namespace korvane::sqlite {

// The header repeats these numbers so that its users need not include sqlite3.h; a mismatch stops
// the build.
static_assert(kReadOnly == SQLITE_OPEN_READONLY && kReadWrite == SQLITE_OPEN_READWRITE &&
              kCreate == SQLITE_OPEN_CREATE && kUri == SQLITE_OPEN_URI && kNoMutex == SQLITE_OPEN_NOMUTEX);
// Row::type casts SQLite's code straight to Type, which holds only while the numbers agree.
static_assert(static_cast<int>(Type::Integer) == SQLITE_INTEGER && static_cast<int>(Type::Real) == SQLITE_FLOAT &&
              static_cast<int>(Type::Text) == SQLITE_TEXT && static_cast<int>(Type::Blob) == SQLITE_BLOB &&
              static_cast<int>(Type::Null) == SQLITE_NULL);

namespace {

const char* type_name(Type t) {
  switch (t) {
    case Type::Integer:
      return "Integer";
    case Type::Real:
      return "Real";
    case Type::Text:
      return "Text";
    case Type::Blob:
      return "Blob";
    case Type::Null:
      break;
  }
  return "Null";
}

// The connection's message when it describes `rc`, else SQLite's text for the code.
Error error_of(sqlite3* db, int rc) {
  if (db && sqlite3_extended_errcode(db) == rc) return Error{sqlite3_errmsg(db), rc};
  return Error{sqlite3_errstr(rc), rc};
}

struct Close {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// Accepts what may follow a single statement: nothing, blanks or further semicolons. A trailing
// SQL comment does not pass.
bool only_space(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';') return false;
  return true;
}

// Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view
// need not outlive this call; the monostate alternative binds NULL.
Error bind(sqlite3* db, sqlite3_stmt* st, int index, const Param& p) {
  int rc = SQLITE_OK;
  const auto& v = p.value();
  if (const auto* n = std::get_if<int64_t>(&v))
    rc = sqlite3_bind_int64(st, index, *n);
  else if (const auto* s = std::get_if<std::string_view>(&v))
    rc = sqlite3_bind_text64(st, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  else
    rc = sqlite3_bind_null(st, index);
  if (rc == SQLITE_OK) return Error{{}, SQLITE_OK};
  return error_of(db, rc);
}

}  // namespace

struct Db::State {
  explicit State(sqlite3* c) : conn(c) {}
  std::unique_ptr<sqlite3, Close> conn;
  std::recursive_mutex mutex;  // recursive: statements inside a transaction
};

SqlResult<Db> Db::open(std::string_view path, int flags) {
  // c_str() would end at the NUL, so SQLite would open a shorter path than the one given.
  if (path.find('\0') != std::string_view::npos) return err(Error{"path contains a NUL character", SQLITE_CANTOPEN});
  std::string p(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(p.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. SQLite usually
    // hands back a handle even when opening fails, and that handle must be closed too.
    Error e = error_of(db, rc);
    sqlite3_close_v2(db);
    return err(std::move(e));
  }
  // From here the state owns the connection, so the early returns below close it.
  auto state = std::make_shared<State>(db);
  if ((rc = sqlite3_extended_result_codes(db, 1)) != SQLITE_OK) return err(error_of(db, rc));
  if ((rc = sqlite3_busy_timeout(db, 5000)) != SQLITE_OK) return err(error_of(db, rc));
  return Db(std::move(state));
}

// Adds no transaction of its own: statements that finished before a failure keep their effect
// unless the script opened a transaction itself.
SqlResult<void> Db::exec_script(std::string_view sql) const {
  std::string text(sql);
  std::lock_guard lock(state_->mutex);
  char* msg = nullptr;
  int rc = sqlite3_exec(state_->conn.get(), text.c_str(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    // SQLite allocates msg, so its text is copied into the Error first and then released with
    // sqlite3_free, which accepts null.
    Error e = msg ? Error{msg, rc} : error_of(state_->conn.get(), rc);
    sqlite3_free(msg);
    return err(std::move(e));
  }
  return {};
}

SqlResult<void> Db::step_rows(std::string_view sql, Params params,
                              const std::function<SqlResult<bool>(const Row&)>& on_row) const {
  // Declared before the statement, so it is destroyed after it: the statement is finalized while
  // the lock is still held, on error paths too.
  std::lock_guard lock(state_->mutex);
  sqlite3* db = state_->conn.get();
  if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return err(Error{"statement text too long", SQLITE_TOOBIG});
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  std::unique_ptr<sqlite3_stmt, Finalize> st(raw);
  if (rc != SQLITE_OK) return err(error_of(db, rc));
  // Text of only blanks or comments prepares without an error but yields no statement.
  if (!st) return err(Error{"empty statement", SQLITE_MISUSE});
  // The tail starts just past the first statement. "SELECT 1; SELECT 2" leaves " SELECT 2" and is
  // refused, where SQLite alone would silently ignore the rest; "SELECT 1; " passes.
  if (!only_space(sql.substr(static_cast<size_t>(tail - sql.data()))))
    return err(Error{"more than one statement in one call", SQLITE_MISUSE});
  // SQLite treats an unbound parameter as NULL, so a missing argument would otherwise go
  // unnoticed. Two "?" with one value give "statement takes 2 parameters, 1 given".
  if (static_cast<size_t>(sqlite3_bind_parameter_count(st.get())) != params.size())
    return err(Error{"statement takes " + std::to_string(sqlite3_bind_parameter_count(st.get())) + " parameters, " +
                         std::to_string(params.size()) + " given",
                     SQLITE_RANGE});
  int index = 1;
  for (const auto& p : params) {
    Error e = bind(db, st.get(), index++, p);
    if (e.code != SQLITE_OK) return err(std::move(e));
  }
  // One Row serves the whole loop, since it reads whichever row the statement stands on.
  const Row row(st.get());
  for (;;) {
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return err(error_of(db, rc));
    KORVANE_TRY(const bool more, on_row(row));
    // Stopping early is a success; the statement is finalized on return and its remaining rows are
    // never computed.
    if (!more) return {};
  }
}

// Answers true for each row so that the statement is stepped to SQLITE_DONE instead of stopping at
// its first row.
SqlResult<void> Db::run(std::string_view sql, Params params) const {
  return step_rows(sql, params, [](const Row&) -> SqlResult<bool> { return true; });
}

SqlResult<void> Db::each(std::string_view sql, Params params,
                         const std::function<SqlResult<void>(const Row&)>& on_row) const {
  return step_rows(sql, params, [&](const Row& row) -> SqlResult<bool> {
    KORVANE_TRY_VOID(on_row(row));
    return true;
  });
}

// Takes the lock before BEGIN so that no other thread's statement can slip in between. If BEGIN
// fails, as it does inside a transaction already open on this connection, the local lock is
// released on return.
SqlResult<Transaction> Db::begin() const {
  std::unique_lock lock(state_->mutex);
  KORVANE_TRY_VOID(run("BEGIN IMMEDIATE"));
  return Transaction(*this, std::move(lock));
}

// Clearing the source's open_ leaves a single owner, so the moved-from object does not roll back.
Transaction::Transaction(Transaction&& other) noexcept
    : db_(std::move(other.db_)), lock_(std::move(other.lock_)), open_(std::exchange(other.open_, false)) {}

// The body runs before the members are destroyed, so the rollback still happens under the lock.
// lock_ then goes before db_, which keeps the mutex alive until it is unlocked.
Transaction::~Transaction() {
  // Fails only where SQLite has rolled the transaction back already.
  if (open_) (void)db_.run("ROLLBACK");
}

SqlResult<void> Transaction::commit() {
  KORVANE_TRY_VOID(db_.run("COMMIT"));
  // Reached only after COMMIT succeeded. Unlocking comes last, so waiting threads get the
  // connection with the transaction already finished.
  open_ = false;
  lock_.unlock();
  return {};
}

// Readers call this before fetching: once SQLite has converted a value, the type it reports is no
// longer defined.
Type Row::type(int col) const {
  return static_cast<Type>(sqlite3_column_type(st_, col));
}

// Gives, for example, "Invalid column type Text at index: 2, name: age (expected Integer)".
Error Row::type_error(int col, std::string_view wanted) const {
  const char* name = sqlite3_column_name(st_, col);
  return Error{"Invalid column type " + std::string(type_name(type(col))) + " at index: " + std::to_string(col) +
                   ", name: " + (name ? name : "?") + " (expected " + std::string(wanted) + ")",
               SQLITE_MISMATCH};
}

SqlResult<int64_t> Row::col_int64(int col) const {
  if (type(col) != Type::Integer) return err(type_error(col, "Integer"));
  return static_cast<int64_t>(sqlite3_column_int64(st_, col));
}

SqlResult<int32_t> Row::col_i32(int col) const {
  KORVANE_TRY(const int64_t v, col_int64(col));
  // Checked before narrowing: 2147483648 is an error here, not a wrapped negative number.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return err(Error{"Integer " + to_decimal(v) + " out of range at index " + std::to_string(col), SQLITE_RANGE});
  return static_cast<int32_t>(v);
}

SqlResult<uint32_t> Row::col_u32(int col) const {
  KORVANE_TRY(const int64_t v, col_int64(col));
  // 4294967296 is refused instead of wrapping to 0.
  if (v < 0 || v > std::numeric_limits<uint32_t>::max())
    return err(Error{"Integer " + to_decimal(v) + " out of range at index " + std::to_string(col), SQLITE_RANGE});
  return static_cast<uint32_t>(v);
}

SqlResult<bool> Row::col_bool(int col) const {
  KORVANE_TRY(const int64_t v, col_int64(col));
  return v != 0;
}

SqlResult<std::string> Row::col_raw_text(int col) const {
  if (type(col) != Type::Text) return err(type_error(col, "Text"));
  // The text is fetched before its size, because sqlite3_column_text may convert the encoding and
  // so change the byte count. Using the count keeps NULs inside the text.
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
  auto n = static_cast<size_t>(sqlite3_column_bytes(st_, col));
  return std::string(p ? p : "", p ? n : 0);
}

SqlResult<std::string> Row::col_text(int col) const {
  auto s = col_raw_text(col);
  if (!s) return s;
  if (!is_valid_utf8(*s)) return err(Error{"invalid UTF-8 text at index " + std::to_string(col), SQLITE_MISMATCH});
  return s;
}

SqlResult<std::optional<std::string>> Row::col_opt_text(int col) const {
  // Only NULL becomes none; an empty text stays a present, empty string, and other classes fail in
  // col_text.
  if (type(col) == Type::Null) return std::optional<std::string>{};
  KORVANE_TRY(auto t, col_text(col));
  return std::optional<std::string>{std::move(t)};
}

SqlResult<double> Row::col_f64(int col) const {
  const Type t = type(col);
  // Integers beyond 2^53 may be rounded to the nearest double.
  if (t == Type::Integer) return static_cast<double>(sqlite3_column_int64(st_, col));
  if (t != Type::Real) return err(type_error(col, "Real"));
  return sqlite3_column_double(st_, col);
}

SqlResult<float> Row::col_f32(int col) const {
  KORVANE_TRY(const double d, col_f64(col));
  return static_cast<float>(d);
}

}  // namespace korvane::sqlite
