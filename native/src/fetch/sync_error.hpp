#pragma once
// The static-data sync's error type, with its texts.
#include <string>

#include "db/db_error.hpp"

namespace korvane {

struct SyncError {
  enum class Kind { Http, Json, Database };
  Kind kind = Kind::Http;
  std::string detail;  // the wrapped error's display text

  static SyncError http(std::string msg) { return {Kind::Http, std::move(msg)}; }
  static SyncError json(std::string msg) { return {Kind::Json, std::move(msg)}; }
  static SyncError database(const DbError& e) { return {Kind::Database, e.message()}; }

  std::string message() const;
};

}  // namespace korvane
