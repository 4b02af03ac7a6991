#include "db/errors.hpp"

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

std::string MatchDbError::message() const {
  switch (kind) {
    case Kind::NotFound:
      return "Match database not found at " + detail;
    case Kind::Sqlite:
      return "Database error: " + detail;
  }
  return {};
}

std::string LockfileError::message() const {
  switch (kind) {
    case Kind::NotFound:
      return "Lockfile not found - is League of Legends running?";
    case Kind::Read:
      return "Failed to read lockfile: " + detail;
    case Kind::InvalidFormat:
      return "Invalid lockfile format";
  }
  return {};
}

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

std::string LcuError::message() const {
  switch (kind) {
    case Kind::Connection:
      return "Failed to connect: " + detail;
    case Kind::Request:
      return "Request failed: " + detail;
    case Kind::Lockfile:
      return "Lockfile error: " + detail;
  }
  return {};
}

}  // namespace korvane
