/*
 * Builds the display texts of the two error types; LcuError::lockfile stores the inner text, so a
 * missing file reads "Lockfile error: Lockfile not found - is League of Legends running?".
 */
#include "lcu/lcu_error.hpp"

namespace korvane {

std::string LockfileError::message() const {
  switch (kind) {
    case Kind::NotFound:
      return "Lockfile not found - is League of Legends running?";
    case Kind::Read:
      return "Failed to read lockfile: " + detail;
    case Kind::InvalidFormat:
      return "Invalid lockfile format";
  }
  // Reached only if `kind` holds a value outside the enumerators.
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
