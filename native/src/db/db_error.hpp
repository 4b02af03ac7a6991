#pragma once
// Error types of the storage, sync and League-client layers, with their texts.
#include <optional>
#include <string>

namespace korvane {

struct DbError {
  enum class Kind { Sqlite, NoDataDir, Serialization };
  Kind kind = Kind::Sqlite;
  std::string detail;  // the wrapped error's text (none for NoDataDir)

  static DbError sqlite(std::string msg) { return {Kind::Sqlite, std::move(msg)}; }
  static DbError no_data_dir() { return {Kind::NoDataDir, {}}; }
  static DbError serialization(std::string msg) { return {Kind::Serialization, std::move(msg)}; }

  std::string message() const;
  std::optional<std::string> cause() const;
};

struct MatchDbError {
  enum class Kind { NotFound, Sqlite };
  Kind kind = Kind::Sqlite;
  std::string detail;  // the path (NotFound) or SQLite's message

  static MatchDbError not_found(std::string path) { return {Kind::NotFound, std::move(path)}; }
  static MatchDbError sqlite(std::string msg) { return {Kind::Sqlite, std::move(msg)}; }

  std::string message() const;
};

struct LockfileError {
  enum class Kind { NotFound, Read, InvalidFormat };
  Kind kind = Kind::NotFound;
  std::string detail;  // the I/O error's text for Read

  std::string message() const;
};

struct SyncError {
  enum class Kind { Http, Json, Database };
  Kind kind = Kind::Http;
  std::string detail;  // the wrapped error's display text

  static SyncError http(std::string msg) { return {Kind::Http, std::move(msg)}; }
  static SyncError json(std::string msg) { return {Kind::Json, std::move(msg)}; }
  static SyncError database(const DbError& e) { return {Kind::Database, e.message()}; }

  std::string message() const;
};

struct LcuError {
  enum class Kind { Connection, Request, Lockfile };
  Kind kind = Kind::Connection;
  std::string detail;  // the wrapped error's display text

  static LcuError connection(std::string msg) { return {Kind::Connection, std::move(msg)}; }
  static LcuError request(std::string msg) { return {Kind::Request, std::move(msg)}; }
  static LcuError lockfile(const LockfileError& e) { return {Kind::Lockfile, e.message()}; }

  std::string message() const;
};

}  // namespace korvane
