/*
 * Puts a prefix chosen by kind before the detail; a value outside the enumerators gives empty
 * text.
 */
#include "fetch/sync_error.hpp"

namespace korvane {

std::string SyncError::message() const {
  switch (kind) {
    case Kind::Http:
      return "HTTP request failed: " + detail;
    case Kind::Json:
      return "JSON parsing failed: " + detail;
    case Kind::Database:
      return "Database error: " + detail;
  }
  return {};
}

}  // namespace korvane
