#pragma once
// The catalogue's error type, with its texts.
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

}  // namespace korvane
