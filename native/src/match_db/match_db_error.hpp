#pragma once
// The match-statistics reader's error type, with its texts.
#include <string>

namespace korvane {

struct MatchDbError {
  enum class Kind { NotFound, Sqlite };
  Kind kind = Kind::Sqlite;
  std::string detail;  // the path (NotFound) or SQLite's message

  static MatchDbError not_found(std::string path) { return {Kind::NotFound, std::move(path)}; }
  static MatchDbError sqlite(std::string msg) { return {Kind::Sqlite, std::move(msg)}; }

  std::string message() const;
};

}  // namespace korvane
