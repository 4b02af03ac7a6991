#pragma once
// The one HTTP client of the program, over libcurl. One `Client` per peer holds
// its limits and trusted roots. A client and its copies may be used from several
// threads at once: each request runs on a libcurl handle of its own, taken from
// the few that the client and its copies keep idle, and a finished request's
// handle goes back with its connection. A request so reuses the idle connection
// of the one before when the peer kept it (libcurl never takes a dead one), and
// a new connection resumes the last TLS session of the client and its copies
// when the peer allows it (libcurl's TLS session cache, shared under a lock).
// Connections themselves are never shared between handles: libcurl does not
// support that across threads. A `408 Request Timeout` read on a reused
// connection (some peers write one at their idle limit, then close) is asked
// again once on a new connection. A moved-from client fails every request with
// the Send error.
//
// Failure texts (Error::message()):
//   no response at all        "error sending request for url (<url>)"
//   head came, body broke off "request or response body error for url (<url>)"
//   body not the expected doc "error decoding response body"
// A status in a message is status_text(code): "404 Not Found", "599 <unknown status code>".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace korvane::http {

struct ClientOptions {
  double total_timeout_s = 0;    // whole exchange, body included; 0: no limit
  double connect_timeout_s = 0;  // TCP and TLS set-up; 0: libcurl's default
  // Trusted roots: `root_pem` alone, or with the system store as well.
  // No root_pem: the system store.
  std::optional<std::string> root_pem;
  bool also_system_store = false;
  // A longer response body fails the request with the Body error: reading stops at
  // the cap, and a declared Content-Length over it fails once the head is read.
  // 0: no cap.
  size_t max_body_bytes = 0;
  // For a loopback peer whose certificates come from its own private root (the
  // League client, the game): trust is `root_pem` alone (never the system store),
  // the chain must lead to it with every signature verified, but the leaf's name
  // and dates are not checked. TLS 1.2 or newer, and OpenSSL's security level 1
  // (no MD5, no RSA, DSA or DH key under 1024 bits, no EC key under 160 bits),
  // save that SHA-1 signatures on the chain's certificates are accepted.
  bool private_root_peer = false;
};

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  std::optional<std::string> body;
  // False: the transfer stops once the status is known; the body stays empty.
  bool read_body = true;
};

// 200 to 299.
constexpr bool is_success_status(int status) {
  return status >= 200 && status <= 299;
}

struct Response {
  int status = 0;
  std::string body;  // raw bytes

  bool ok() const { return is_success_status(status); }

  // The body as UTF-8, ill-formed sequences replaced by U+FFFD.
  std::string text() const;
};

struct Error {
  enum class Kind {
    Send,    // no response head arrived
    Body,    // the head arrived, then the body failed
    Decode,  // the body is not the document the caller expected
  };
  Kind kind = Kind::Send;
  std::string url;
  bool timed_out = false;       // the time limit ran out
  bool connect_failed = false;  // no connection (refused, unreachable, TLS refused)
  std::string detail;           // libcurl's own words, for diagnosis only
  int status = 0;               // Body: the status of the head that came

  static Error decode() { return Error{Kind::Decode, {}, false, false, {}, 0}; }
  std::string message() const;
};

using HttpResult = Result<Response, Error>;

// A response head arrived: a response, or a Body failure (its body broke off).
bool has_head(const HttpResult& r);
// The status of the response head, also when the body then failed; 0 when no head came.
int head_status(const HttpResult& r);

// "404 Not Found"; codes without a standard phrase: "599 <unknown status code>".
std::string status_text(int code);

// Shutdown: every running transfer stops within about a second, and every
// later request fails at once with the Send error. Not undone.
void abort_all_transfers();
bool transfers_aborted();

class Client {
 public:
  explicit Client(ClientOptions options = {});

  HttpResult send(const Request& request) const;
  HttpResult get(std::string url) const;

  const ClientOptions& options() const { return options_; }

 private:
  struct Shared;
  ClientOptions options_;
  std::shared_ptr<Shared> shared_;  // null in a moved-from client
};

}  // namespace korvane::http
