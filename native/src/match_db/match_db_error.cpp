/*
 * Turns a MatchDbError into display text by putting a prefix chosen by kind before detail.
 */
#include "match_db/match_db_error.hpp"

namespace korvane {

std::string MatchDbError::message() const {
  switch (kind) {
    case Kind::NotFound:
      return "Match database not found at " + detail;
    case Kind::Sqlite:
      return "Database error: " + detail;
  }
  return {};
}

}  // namespace korvane
