/*
 * Builds the display text of a DbError and exposes the wrapped text as its cause; NoDataDir has a
 * fixed message and no cause.
 */
#include "db/db_error.hpp"

namespace korvane {

std::string DbError::message() const {
  switch (kind) {
    case Kind::Sqlite:
      return "Database error: " + detail;
    case Kind::NoDataDir:
      return "Failed to find app data directory";
    case Kind::Serialization:
      return "Serialization error: " + detail;
  }
  return {};
}

std::optional<std::string> DbError::cause() const {
  if (kind == Kind::NoDataDir) return std::nullopt;
  return detail;
}

}  // namespace korvane
