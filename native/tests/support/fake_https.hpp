#pragma once
// A scripted HTTPS peer on 127.0.0.1 for tests, with certificates made at test time.
//
//   FakeHttpsServer srv;                        // leaf for IP 127.0.0.1 under test_pki().root_pem
//   srv.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
//   srv.on("GET", "/x", {Reply::hang(), Reply::json("{}")});  // first request hangs, later ones answer
//   srv.on("PUT", "/y", [](const RecordedRequest& r) { return Reply::json(r.body); });
//   client.get(srv.url("/api/versions.json"));
//   srv.requests();                             // every request, in arrival order
//   srv.delay_handshakes(2s);                   // each TLS handshake answered only 2 s after the
//                                               // client's first message (or when the server stops)
//   FakeHttpsServer kept(CertKind::Trusted, ServerTls::Default, {.keep_alive = 60s});
//
// Routes match the method and the path exactly (the query is not part of the path).
// In a sequence each request takes the next answer and the last one repeats.
// An unrouted request gets 404 with the body "Not Found".
//
// Answers:
//   Reply::json(body, status) / Reply::text(body, status, type)  any status, any body
//   Reply::broken_body(part, status)  the head promises more than `part`; the connection drops after it
//   Reply::filler(bytes, framing)     `bytes` digits made while sending, with a Content-Length,
//                                     chunked, or until the connection closes
//   Reply::stalled_body(declared)     the head declares `declared` bytes; none ever follows
//   Reply::hang()                     the request is read and never answered (until the server stops)
//   reply.after(ms)                   the same answer, sent after a delay
// SilentPeer: a port whose connections are accepted and never answered (not even the TLS handshake).
//
// Connections: an idle connection is closed after `keep_alive` (1 s by default), and a
// connection after `requests_per_connection` requests (5; 1: every connection serves one).
// With `answer_408_at_idle_limit` the server writes "408 Request Timeout" on a connection
// idle for `keep_alive` before closing it, as some servers do at their idle limit; it then
// serves its connections itself, and a broken, filler or stalled body is answered with 501.
// RecordedRequest::resumed_session tells whether the request's connection resumed a TLS session.
//
// FakeHttpsServer(CertKind::Untrusted) presents a leaf under test_pki().untrusted_root_pem,
// which a client trusting root_pem refuses. The Game* kinds present leaves under
// game_pki().root_pem (see CertKind). FakeHttpsServer(kind, tls) limits the TLS versions.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::test {

// The test certificates, made once per process with the openssl tool.
struct TestPki {
  std::string root_pem;                                 // the root a client under test trusts
  std::string untrusted_root_pem;                       // a second root that no client is given
  std::string leaf_cert_path, leaf_key_path;            // IP 127.0.0.1, under root_pem
  std::string untrusted_cert_path, untrusted_key_path;  // IP 127.0.0.1, under untrusted_root_pem
};
const TestPki& test_pki();

// A root of the shape of the one that signs the League client's and the game's
// certificates (X.509 v1, RSA, SHA-1 self-signature), made on first use.
struct GamePki {
  std::string root_pem;
  std::string expired_root_pem;  // a root of the same shape whose dates ended in 2021
};
const GamePki& game_pki();

struct RecordedRequest {
  std::string method;
  std::string path;                                          // as sent, before any "?"
  std::string query;                                         // as sent, after the "?" (empty without one)
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  int remote_port = 0;           // the client's end: one per connection
  bool resumed_session = false;  // the connection resumed a TLS session

  bool has_header(std::string_view name) const;     // name case-insensitive
  std::string header(std::string_view name) const;  // first value, or empty
};

enum class Framing { Length, Chunked, UntilClose };

struct Reply {
  enum class Mode { Normal, BrokenBody, Hang, Filler, StalledBody };
  Mode mode = Mode::Normal;
  int status = 200;
  std::string body;
  size_t bytes = 0;  // Filler: body length; StalledBody: declared length
  Framing framing = Framing::Length;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};

  static Reply json(std::string body, int status = 200);
  static Reply text(std::string body, int status = 200, std::string content_type = "text/plain");
  static Reply broken_body(std::string part, int status = 200);
  static Reply hang();
  static Reply filler(size_t bytes, Framing framing = Framing::Length);
  static Reply stalled_body(size_t declared);
  Reply after(std::chrono::milliseconds d) const;
};

enum class CertKind {
  Trusted,    // under test_pki().root_pem, for IP 127.0.0.1
  Untrusted,  // under test_pki().untrusted_root_pem, for IP 127.0.0.1
  // Under game_pki().root_pem:
  GameClean,    // for IP 127.0.0.1, SHA-256, within its dates
  GameRclient,  // named "rclient" only (no IP), SHA-256, within its dates
  GameSha1,     // for IP 127.0.0.1, SHA-1-signed, within its dates
  GameExpired,  // for IP 127.0.0.1, SHA-256, expired in 2021
  GameLike,     // named "rclient", SHA-1-signed, expired: as the game's own leaves
  // GameLike's leaf under a second key with the game root's name: its signature fails.
  GameForged,
  GameMd5,       // for IP 127.0.0.1, MD5-signed, within its dates
  GameSmallKey,  // for IP 127.0.0.1, a 512-bit RSA key, SHA-256, within its dates
  // For IP 127.0.0.1, SHA-256, within its dates, under an intermediate that expired in
  // 2021; the server sends the intermediate after the leaf.
  GameExpiredIntermediate,
  // For IP 127.0.0.1, SHA-256, within its dates, under game_pki().expired_root_pem.
  GameExpiredRoot,
};

// The protocol versions the server speaks.
enum class ServerTls {
  Default,    // OpenSSL's
  UpToTls12,  // TLS 1.2 at most (a 512-bit RSA key cannot make TLS 1.3's RSA-PSS signatures)
  Tls11Only,
};

// How the server keeps its connections (see the head of this file).
struct Connections {
  std::chrono::seconds keep_alive{1};
  size_t requests_per_connection = 5;
  bool answer_408_at_idle_limit = false;
};

// The filler body as Reply::filler(bytes) sends it.
std::string filler_body(size_t bytes);

class FakeHttpsServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  explicit FakeHttpsServer(CertKind cert = CertKind::Trusted, ServerTls tls = ServerTls::Default,
                           Connections connections = {});
  ~FakeHttpsServer();
  FakeHttpsServer(const FakeHttpsServer&) = delete;
  FakeHttpsServer& operator=(const FakeHttpsServer&) = delete;

  int port() const;
  std::string base_url() const;                  // "https://127.0.0.1:<port>"
  std::string url(std::string_view path) const;  // base_url() + path

  void on(std::string method, std::string path, Reply reply);
  void on(std::string method, std::string path, std::vector<Reply> sequence);
  void on(std::string method, std::string path, Handler handler);

  void delay_handshakes(std::chrono::milliseconds d);

  std::vector<RecordedRequest> requests() const;
  size_t request_count() const;
  void clear_requests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Listens on 127.0.0.1 and never accepts: the kernel completes the TCP handshake,
// and nothing is ever sent back.
class SilentPeer {
 public:
  SilentPeer();
  ~SilentPeer();
  SilentPeer(const SilentPeer&) = delete;
  SilentPeer& operator=(const SilentPeer&) = delete;
  int port() const { return port_; }
  std::string base_url() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace korvane::test
