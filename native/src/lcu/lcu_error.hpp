#pragma once
// Error types of the lockfile and the League-client calls, with their texts.
#include <string>

namespace korvane {

struct LockfileError {
  enum class Kind { NotFound, Read, InvalidFormat };
  Kind kind = Kind::NotFound;
  std::string detail;  // the I/O error's text for Read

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
