#include "support/fake_https.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>

#include "support/temp_dir.hpp"

extern char** environ;

namespace korvane::test {
namespace {

// Runs the openssl tool with `args` (no shell), its output discarded.
void run_openssl(const std::vector<std::string>& args) {
  // argv needs pointers to writable characters, so it points into `prog` and `copy`. Both must
  // stay alive and unchanged until the process has been spawned.
  std::vector<char*> argv;
  std::string prog = "openssl";
  argv.push_back(prog.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Looks for the tool in PATH. The error number is the return value; errno is not used.
  int rc = posix_spawnp(&pid, "openssl", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot run openssl");
  int status = 0;
  // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  // A tool ended by a signal has failed too. Its own output went to /dev/null, so the exception
  // carries the whole command to run by hand.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string cmd = "openssl";
    for (const auto& a : args) cmd += " " + a;
    throw std::runtime_error("openssl failed: " + cmd);
  }
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Writes NAME.key and NAME.pem, a self-signed P-256 certificate marked as an authority and valid
// for three days from this run. -nodes leaves the key unencrypted, so it loads without a
// passphrase.
void make_root(const std::filesystem::path& dir, const std::string& name, const std::string& cn) {
  // clang-format off
  run_openssl({"req", "-x509", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
               "-keyout", (dir / (name + ".key")).string(), "-out", (dir / (name + ".pem")).string(), "-days", "3",
               "-subj", "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
               "keyUsage=critical,keyCertSign,cRLSign"});
  // clang-format on
}

// Makes a key and a request, then has `root` sign it. The root's .pem and .key must already be in
// `dir`.
void make_leaf(const std::filesystem::path& dir, const std::string& root, const std::string& name,
               const std::string& serial) {
  auto ext = dir / (name + ".ext");
  // A client checks an IP address against the subjectAltName, so the common name alone would not
  // do. The extensions are given when signing, as `x509 -req` does not take them from the request
  // by default.
  write_file(ext,
             "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
             "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
  auto csr = (dir / (name + ".csr")).string();
  run_openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
               (dir / (name + ".key")).string(), "-out", csr, "-subj", "/CN=127.0.0.1"});
  run_openssl({"x509", "-req", "-in", csr, "-CA", (dir / (root + ".pem")).string(), "-CAkey",
               (dir / (root + ".key")).string(), "-set_serial", serial, "-days", "3", "-out",
               (dir / (name + ".pem")).string(), "-extfile", ext.string()});
}

// The game's shape: a v1 root self-signed with SHA-1 (x509 -req without extensions).
void make_game_root(const std::filesystem::path& dir, const std::string& name) {
  auto csr = (dir / (name + ".csr")).string();
  run_openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", (dir / (name + ".key")).string(), "-out", csr,
               "-subj", "/CN=Korvane Test Game Root"});
  // Signing the request with its own key makes the certificate self-signed.
  run_openssl({"x509", "-req", "-in", csr, "-signkey", (dir / (name + ".key")).string(), "-sha1", "-days", "3650",
               "-out", (dir / (name + ".pem")).string()});
}

// A self-signed root of the game's shape whose dates ended in 2021 (`openssl ca` sets past dates).
void make_expired_game_root(const std::filesystem::path& dir, const std::string& name) {
  auto csr = (dir / (name + ".csr")).string();
  run_openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", (dir / (name + ".key")).string(), "-out", csr,
               "-subj", "/CN=Korvane Test Expired Game Root"});
  // Needs ca.cnf and the database files it names, which game_files() writes first. The dates run
  // from the start of 2020 to the start of 2021, in UTC.
  run_openssl({"ca", "-batch", "-notext", "-config", (dir / "ca.cnf").string(), "-selfsign", "-keyfile",
               (dir / (name + ".key")).string(), "-in", csr, "-out", (dir / (name + ".pem")).string(), "-md", "sha1",
               "-startdate", "20200101000000Z", "-enddate", "20210101000000Z"});
}

enum class CertName { Ip, Rclient, Ca };  // Ip: 127.0.0.1; Rclient: a v1 leaf named only "rclient"; Ca: an intermediate

// What make_game_cert() needs for one certificate. An expired one gets dates from 2020 to 2021,
// the others three days from now.
struct GameCert {
  // The base name of the files in the folder: NAME.key, NAME.csr, NAME.pem and, when extensions
  // are used, NAME.ext. `issuer` and `chain` are base names too.
  const char* name;
  const char* issuer;  // the issuer's files
  CertName what;
  const char* md;
  bool expired;
  const char* key = "ec";       // "ec" (P-256) or an `openssl req -newkey` value
  const char* chain = nullptr;  // an intermediate sent after the leaf
};

const char* subject(CertName what) {
  switch (what) {
    case CertName::Ip:
      return "/CN=127.0.0.1";
    case CertName::Rclient:
      return "/CN=rclient";
    case CertName::Ca:
      return "/CN=Korvane Test Game Intermediate";
  }
  // The switch covers each enumerator; this gives the function a value for anything else.
  return "";
}

// `openssl ca` sets any dates, past ones included.
void make_game_cert(const std::filesystem::path& dir, const GameCert& cert) {
  const std::string name = cert.name;
  auto csr = (dir / (name + ".csr")).string();
  std::vector<std::string> req = {"req", "-new", "-newkey", cert.key};
  // "ec" names no curve, so it is added here; a value like "rsa:512" already carries its size.
  if (std::string_view(cert.key) == "ec") req.insert(req.end(), {"-pkeyopt", "ec_paramgen_curve:prime256v1"});
  req.insert(req.end(),
             {"-nodes", "-keyout", (dir / (name + ".key")).string(), "-out", csr, "-subj", subject(cert.what)});
  run_openssl(req);
  // A path without an ending, to which ".pem" and ".key" are added. The issuer must therefore be
  // made before the certificates it signs.
  const std::string issuer = (dir / cert.issuer).string(), cnf = (dir / "ca.cnf").string();
  std::vector<std::string> args = {"ca", "-batch", "-notext", "-config", cnf, "-cert", issuer + ".pem"};
  args.insert(args.end(), {"-keyfile", issuer + ".key"});
  args.insert(args.end(), {"-in", csr, "-out", (dir / (name + ".pem")).string(), "-md", cert.md});
  if (cert.expired) {
    args.insert(args.end(), {"-startdate", "20200101000000Z", "-enddate", "20210101000000Z"});
  } else {
    args.insert(args.end(), {"-days", "3"});
  }
  // The Rclient leaf gets no extensions at all, and ca.cnf names none either. So it has no
  // subjectAltName, and its name cannot match 127.0.0.1.
  if (cert.what != CertName::Rclient) {
    auto ext = dir / (name + ".ext");
    write_file(ext, cert.what == CertName::Ca
                        ? "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
                        : "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                          "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    args.insert(args.end(), {"-extfile", ext.string()});
  }
  run_openssl(args);
  if (cert.chain) {
    const auto pem = dir / (name + ".pem");
    // OpenSSL takes the first certificate of a chain file as the leaf and the rest as the chain,
    // so the order matters. Both files are read before write_file() replaces the first.
    write_file(pem, read_all(pem.string()) + read_all((dir / (std::string(cert.chain) + ".pem")).string()));
  }
}

// Built once by game_files(). The server takes a leaf's two paths from the pair in this order.
struct GameFiles {
  GamePki pki;
  std::map<CertKind, std::pair<std::string, std::string>> leaves;  // certificate (chain) and key paths
};

// Makes the game certificates on the first call; later calls share them, and the initialisation of
// a static is thread-safe. `dir` is declared before `files`, so the folder exists first and goes
// last, and the stored paths hold until the program ends.
const GameFiles& game_files() {
  static TempDir dir;
  static const GameFiles files = [] {
    const auto& d = dir.path();
    // The database of `openssl ca`: an empty index and the next serial number, in hexadecimal.
    // Both must exist before its first run.
    write_file(d / "index.txt", "");
    write_file(d / "serial", "1000\n");
    write_file(d / "ca.cnf", "[ca]\ndefault_ca = leaves\n[leaves]\ndatabase = " + (d / "index.txt").string() +
                                 "\nserial = " + (d / "serial").string() + "\nnew_certs_dir = " + d.string() +
                                 "\npolicy = any\nunique_subject = no\n[any]\ncommonName = supplied\n");
    make_game_root(d, "game-root");
    // Has the same subject as game-root but a key of its own. A leaf signed by it names the right
    // issuer, yet its signature does not verify against the real root.
    make_game_root(d, "forged-root");
    make_expired_game_root(d, "expired-root");
    // Made ahead of the loop, because the leaf "under-expired-ca" is signed by it and sends it
    // along.
    make_game_cert(d, {"expired-ca", "game-root", CertName::Ca, "sha256", true});
    // "clean" is the base that the others vary: "sha1" changes the digest, "expired" the dates,
    // "rsa512" the key. "game-like" combines the bare name, SHA-1 and past dates, and "forged" has
    // the same three under the other root.
    const std::pair<CertKind, GameCert> leaves[] = {
        {CertKind::GameClean, {"clean", "game-root", CertName::Ip, "sha256", false}},
        {CertKind::GameRclient, {"rclient", "game-root", CertName::Rclient, "sha256", false}},
        {CertKind::GameSha1, {"sha1", "game-root", CertName::Ip, "sha1", false}},
        {CertKind::GameExpired, {"expired", "game-root", CertName::Ip, "sha256", true}},
        {CertKind::GameLike, {"game-like", "game-root", CertName::Rclient, "sha1", true}},
        {CertKind::GameForged, {"forged", "forged-root", CertName::Rclient, "sha1", true}},
        {CertKind::GameMd5, {"md5", "game-root", CertName::Ip, "md5", false}},
        {CertKind::GameSmallKey, {"rsa512", "game-root", CertName::Ip, "sha256", false, "rsa:512"}},
        {CertKind::GameExpiredIntermediate,
         {"under-expired-ca", "expired-ca", CertName::Ip, "sha256", false, "ec", "expired-ca"}},
        {CertKind::GameExpiredRoot, {"under-expired-root", "expired-root", CertName::Ip, "sha256", false}},
    };
    GameFiles f;
    for (const auto& [kind, leaf] : leaves) {
      make_game_cert(d, leaf);
      f.leaves[kind] = {(d / (std::string(leaf.name) + ".pem")).string(),
                        (d / (std::string(leaf.name) + ".key")).string()};
    }
    // The roots are handed out as PEM text for clients to trust. The forged root is left out.
    f.pki.root_pem = read_all((d / "game-root.pem").string());
    f.pki.expired_root_pem = read_all((d / "expired-root.pem").string());
    return f;
  }();
  return files;
}

constexpr size_t kFillerPart = 64 * 1024;  // bytes per write

// Digits, byte i being '0' + i % 10.
std::string filler_part(size_t offset, size_t length) {
  // Counting from `offset` lets parts join without a seam: the part at 65536 starts with '6',
  // since 65536 % 10 is 6.
  std::string s(length, '0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>('0' + (offset + i) % 10);
  return s;
}

// For header names, whose case does not matter in HTTP. The sizes are compared first, so
// std::equal stays within `b`. The casts are needed because tolower is undefined for negative char
// values.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Made once and kept like the game files: the folder is declared first, so it outlives the paths
// into it.
const TestPki& test_pki() {
  static TempDir dir;
  static const TestPki pki = [] {
    const auto& d = dir.path();
    make_root(d, "root", "Korvane Test Root");
    // Its leaf is made like the trusted one, with the same name and extensions. A client that
    // trusts just `root_pem` has the unknown issuer as its reason to refuse it.
    make_root(d, "other-root", "Korvane Untrusted Root");
    make_leaf(d, "root", "leaf", "1001");
    make_leaf(d, "other-root", "other-leaf", "2002");
    TestPki p;
    p.root_pem = read_all((d / "root.pem").string());
    p.untrusted_root_pem = read_all((d / "other-root.pem").string());
    p.leaf_cert_path = (d / "leaf.pem").string();
    p.leaf_key_path = (d / "leaf.key").string();
    p.untrusted_cert_path = (d / "other-leaf.pem").string();
    p.untrusted_key_path = (d / "other-leaf.key").string();
    return p;
  }();
  return pki;
}

const GamePki& game_pki() {
  return game_files().pki;
}

// The text that Reply::filler() sends for the same number of bytes, for comparison with what a
// client received.
std::string filler_body(size_t bytes) {
  return filler_part(0, bytes);
}

// Tells a missing header from an empty one, which header() cannot: it gives "" for both.
bool RecordedRequest::has_header(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return iequals(h.first, name); });
}

std::string RecordedRequest::header(std::string_view name) const {
  // The first match counts when a header is repeated.
  for (const auto& h : headers) {
    if (iequals(h.first, name)) return h.second;
  }
  return {};
}

Reply Reply::json(std::string body, int status) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

Reply Reply::text(std::string body, int status, std::string content_type) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

// A reply that promises more bytes than it sends: handle() adds 64 to the length of `part` and
// then drops the connection.
Reply Reply::broken_body(std::string part, int status) {
  Reply r = json(std::move(part), status);
  r.mode = Mode::BrokenBody;
  return r;
}

Reply Reply::hang() {
  Reply r;
  r.mode = Mode::Hang;
  return r;
}

// Stores the size, not the text. handle() makes the digits in parts while sending, so a large body
// takes little memory.
Reply Reply::filler(size_t bytes, Framing framing) {
  Reply r;
  r.mode = Mode::Filler;
  r.bytes = bytes;
  r.framing = framing;
  r.content_type = "text/plain";
  return r;
}

// The headers announce `declared` bytes and no byte follows, so the client waits in the middle of
// a reply.
Reply Reply::stalled_body(size_t declared) {
  Reply r;
  r.mode = Mode::StalledBody;
  r.bytes = declared;
  return r;
}

// Works on a copy, so it can be chained, as in Reply::json("{}").after(...), and leaves the
// original as it was.
Reply Reply::after(std::chrono::milliseconds d) const {
  Reply r = *this;
  r.delay = d;
  return r;
}

// State shared by the test's thread and the serving threads. `mu` guards the routes, the log,
// `stopping` and the handshake delay, besides the two lists marked below. `connections` is set
// before a thread starts and is just read afterwards.
struct FakeHttpsServer::Impl {
  struct Route {
    std::string method, path;
    std::vector<Reply> sequence;
    // Counts the requests answered from `sequence`; handle() limits it to the last entry.
    size_t next = 0;
    Handler handler;
  };

  Connections connections;
  std::unique_ptr<httplib::SSLServer> server;  // or, with answer_408_at_idle_limit, the own loop below
  std::thread thread;
  int port = 0;
  mutable std::mutex mu;
  std::condition_variable cv;
  bool stopping = false;
  std::vector<Route> routes;
  std::vector<RecordedRequest> log;
  std::chrono::milliseconds handshake_delay{0};

  // A new route replaces one with the same method and path, so at most one can match, and its
  // sequence starts from the beginning.
  void add(Route r) {
    std::lock_guard lk(mu);
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&](const Route& x) { return x.method == r.method && x.path == r.path; }),
                 routes.end());
    routes.push_back(std::move(r));
  }

  static RecordedRequest record(const httplib::Request& req) {
    RecordedRequest rec;
    rec.method = req.method;
    const std::string& target = req.target;
    // Splits at the first '?': "/a?b=1" gives the path "/a" and the query "b=1". Without one, npos
    // makes the path take the whole target. Neither part is percent-decoded.
    auto q = target.find('?');
    rec.path = target.substr(0, q);
    if (q != std::string::npos) rec.query = target.substr(q + 1);
    for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
    rec.body = req.body;
    rec.remote_port = req.remote_port;
    rec.resumed_session = req.ssl != nullptr && SSL_session_reused(req.ssl) == 1;
    return rec;
  }

  // Waits `d` (forever when d < 0) or until the server stops; true when it stops.
  bool wait(std::chrono::milliseconds d) {
    // Each wait tests `stopping` before it sleeps, so a stop that came earlier is not missed.
    std::unique_lock lk(mu);
    if (d.count() < 0) {
      cv.wait(lk, [&] { return stopping; });
      return true;
    }
    return cv.wait_for(lk, d, [&] { return stopping; });
  }

  // Runs when a client's first TLS message has come: holds the server's answer back.
  static int hold_handshake(SSL*, int*, void* arg) {
    auto* impl = static_cast<Impl*>(arg);
    std::chrono::milliseconds d;
    {
      // The delay is copied and the lock released before wait(), which locks the same mutex and
      // would block for ever if it were still held.
      std::lock_guard lk(impl->mu);
      d = impl->handshake_delay;
    }
    // When the server stops during the delay the handshake is refused, so that the thread can end.
    if (d.count() > 0 && impl->wait(d)) return SSL_CLIENT_HELLO_ERROR;
    return SSL_CLIENT_HELLO_SUCCESS;
  }

  // The own loop (Connections::answer_408_at_idle_limit): a thread per connection,
  // requests read as a head and a Content-Length body, answers written with a Content-Length.
  SSL_CTX* ctx = nullptr;
  // Stays -1 when httplib serves; the destructor goes by that.
  int listen_fd = -1;
  std::vector<std::thread> workers;  // under mu
  std::vector<int> open_fds;         // under mu

  void accept_connections() {
    for (;;) {
      const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // the listening socket was shut down
      }
      // Testing `stopping` and listing the socket happen under one lock. So either the destructor
      // finds the socket in the list and shuts it down, or this thread sees the flag and closes
      // it.
      std::lock_guard lk(mu);
      if (stopping) {
        ::close(fd);
        return;
      }
      open_fds.push_back(fd);
      workers.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    sigset_t pipe;  // a write to a closed connection fails with EPIPE instead of ending the tests
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    SSL* ssl = SSL_new(ctx);
    if (ssl && SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1) converse(ssl, fd);
    // Accepts null and leaves the socket open, as SSL_set_fd does not hand over its ownership. The
    // socket is closed below.
    SSL_free(ssl);
    std::lock_guard lk(mu);  // closed under the lock: stop() shuts down only open sockets
    // The search succeeds: accept_connections() listed the socket before it started this thread,
    // and nothing else removes it.
    open_fds.erase(std::find(open_fds.begin(), open_fds.end(), fd));
    ::close(fd);
  }

  static bool write_all(SSL* ssl, const std::string& bytes) {
    // SSL_write is undefined for a length of 0, so nothing to write counts as success.
    return bytes.empty() ||
           SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  }

  // Reads more of the connection into `in`; false when it ends.
  static bool read_more(SSL* ssl, std::string& in) {
    char buf[16384];
    const int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) return false;
    in.append(buf, static_cast<size_t>(n));
    return true;
  }

  static std::string head_line(int status) {
    const char* reason = status == 200   ? "OK"
                         : status == 404 ? "Not Found"
                         : status == 408 ? "Request Timeout"
                                         : "Status";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
  }

  void converse(SSL* ssl, int fd) {
    const auto idle_limit = std::chrono::duration_cast<std::chrono::milliseconds>(connections.keep_alive);
    // Bytes received and not yet used. It lives across requests, since one read can bring the
    // start of the next.
    std::string in;
    for (size_t served = 0; served < connections.requests_per_connection;) {
      size_t head_end;
      while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
        // The connection is idle when no byte of a request has come. poll() sees just the socket,
        // so data that OpenSSL has already decrypted must be asked for separately. Once a head has
        // begun, the wait has no limit.
        if (in.empty() && SSL_pending(ssl) == 0) {
          pollfd p{fd, POLLIN, 0};
          const int ready = ::poll(&p, 1, static_cast<int>(idle_limit.count()));
          if (ready < 0 && errno == EINTR) continue;
          if (ready == 0) {  // idle for the limit: the answer nobody asked for, then the close
            // The stated length, 15, is that of "Request Timeout". This answer belongs to no
            // request, so nothing is logged.
            write_all(ssl, head_line(408) +
                               "Content-Type: text/plain\r\nContent-Length: 15\r\n"
                               "Connection: close\r\n\r\nRequest Timeout");
            SSL_shutdown(ssl);
            return;
          }
        }
        if (!read_more(ssl, in)) return;
      }
      // Filled by hand in httplib's type, so that handle() serves both kinds of server.
      httplib::Request req;
      std::istringstream head(in.substr(0, head_end));
      std::string line;
      std::getline(head, line);
      std::istringstream first(line);
      first >> req.method >> req.target >> req.version;
      size_t length = 0;
      while (std::getline(head, line)) {
        // getline splits at "\n" and leaves the "\r" of the line end behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto from = line.find_first_not_of(' ', colon + 1);
        std::string name = line.substr(0, colon), value = from == std::string::npos ? "" : line.substr(from);
        if (iequals(name, "Content-Length")) length = std::stoul(value);
        req.headers.emplace(std::move(name), std::move(value));
      }
      // The 4 is the blank line "\r\n\r\n" after the head. With the head ending at 100 and a body
      // of 20, the request is complete at 124 bytes.
      while (in.size() < head_end + 4 + length) {
        if (!read_more(ssl, in)) return;
      }
      req.body = in.substr(head_end + 4, length);
      // Leaves what follows the body in place for the next round.
      in.erase(0, head_end + 4 + length);
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0) req.remote_port = ntohs(peer.sin_port);
      req.ssl = ssl;

      httplib::Response res;
      handle(req, res);
      // A new Response has the status -1. handle() leaves it so when it returns without an answer,
      // and the connection then closes with no reply.
      if (res.status < 0) return;  // a hang, or the server stops
      ++served;
      // Bodies made by a provider cannot be sent here; such a reply becomes a 501 without headers
      // or body of its own.
      std::string out = head_line(res.content_provider_ ? 501 : res.status);
      if (res.content_provider_) res = httplib::Response{};  // not served by this loop
      for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
      out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
      // Announces the close with the last request allowed, after which the loop ends.
      if (served == connections.requests_per_connection) out += "Connection: close\r\n";
      if (!write_all(ssl, out + "\r\n" + res.body)) return;
    }
    SSL_shutdown(ssl);
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec = record(req);
    // Stands when no route matches, or when the matching one has an empty sequence.
    Reply reply = Reply::text("Not Found", 404);
    Handler handler;
    {
      std::lock_guard lk(mu);
      // Logged before a delay or a handler, so a test can see the request while its answer is
      // still held back.
      log.push_back(rec);
      for (auto& r : routes) {
        if (r.method != rec.method || r.path != rec.path) continue;
        if (r.handler) {
          handler = r.handler;
        } else if (!r.sequence.empty()) {
          // Past the end the last reply repeats: with two replies, requests 1, 2 and 3 get the
          // first, the second and the second.
          reply = r.sequence[std::min(r.next, r.sequence.size() - 1)];
          ++r.next;
        }
        break;
      }
    }
    // Called on a copy after the lock is released, so a handler may use on() or requests(), which
    // lock the same mutex, and a slow one does not hold up other connections.
    if (handler) reply = handler(rec);
    if (reply.delay.count() > 0 && wait(reply.delay)) return;
    if (reply.mode == Reply::Mode::Hang) {
      // Returns when the server stops, with the response still unset.
      wait(std::chrono::milliseconds(-1));
      return;
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (reply.mode == Reply::Mode::Filler) {
      const size_t n = reply.bytes;
      if (reply.framing == Framing::Length) {
        // httplib calls this again with a rising offset until all `n` bytes are sent; each call
        // writes at most kFillerPart bytes.
        res.set_content_provider(n, reply.content_type, [](size_t offset, size_t length, httplib::DataSink& sink) {
          std::string part = filler_part(offset, std::min(length, kFillerPart));
          return sink.write(part.data(), part.size());
        });
        return;
      }
      // With no length given, the provider must say itself when the body is over. It runs after
      // handle() has returned, so `n` is captured by value.
      auto provider = [n](size_t offset, httplib::DataSink& sink) {
        if (offset >= n) {
          sink.done();
          return true;
        }
        std::string part = filler_part(offset, std::min(n - offset, kFillerPart));
        return sink.write(part.data(), part.size());
      };
      if (reply.framing == Framing::Chunked) {
        res.set_chunked_content_provider(reply.content_type, provider);
      } else {
        // Neither a length nor chunks mark the end of this body, so it ends with the connection.
        res.set_content_provider(reply.content_type, provider);
      }
      return;
    }
    if (reply.mode == Reply::Mode::StalledBody) {
      // Holds the body back until the server stops, then fails it. `this` stays valid, since the
      // destructor joins the serving threads before Impl goes.
      res.set_content_provider(reply.bytes, reply.content_type, [this](size_t, size_t, httplib::DataSink&) {
        wait(std::chrono::milliseconds(-1));
        return false;
      });
      return;
    }
    if (reply.mode == Reply::Mode::BrokenBody) {
      std::string part = reply.body;
      // A part of 10 bytes promises 74. The part is captured by value because it is sent after
      // handle() has returned.
      res.set_content_provider(part.size() + 64, reply.content_type, [part](size_t, size_t, httplib::DataSink& sink) {
        if (!part.empty()) sink.write(part.data(), part.size());
        return false;  // drops the connection short of the promised length
      });
      return;
    }
    res.set_content(reply.body, reply.content_type);
  }
};

FakeHttpsServer::FakeHttpsServer(CertKind cert, ServerTls tls, Connections connections)
    : impl_(std::make_unique<Impl>()) {
  impl_->connections = connections;
  std::string c, k;
  // The two sets of certificates are made separately, so a server with a game certificate does not
  // need the ordinary set.
  if (cert == CertKind::Trusted || cert == CertKind::Untrusted) {
    const auto& pki = test_pki();
    c = cert == CertKind::Trusted ? pki.leaf_cert_path : pki.untrusted_cert_path;
    k = cert == CertKind::Trusted ? pki.leaf_key_path : pki.untrusted_key_path;
  } else {
    std::tie(c, k) = game_files().leaves.at(cert);
  }
  // Sets up the TLS context of either kind of server. The raw pointer stays good because Impl is
  // on the heap and outlives both. A false result makes the constructor throw.
  auto set_up = [c, k, tls, impl = impl_.get()](SSL_CTX& ctx) {
    SSL_CTX_set_client_hello_cb(&ctx, &Impl::hold_handshake, impl);
    // Level 0: OpenSSL refuses to load a SHA-1-signed, MD5-signed or 512-bit leaf otherwise,
    // and to speak TLS 1.1; what passes is the client's to decide.
    SSL_CTX_set_security_level(&ctx, 0);
    const int min = tls == ServerTls::Tls11Only ? TLS1_1_VERSION : 0;  // 0: OpenSSL's own bound
    const int max = tls == ServerTls::Tls11Only ? TLS1_1_VERSION : tls == ServerTls::UpToTls12 ? TLS1_2_VERSION : 0;
    if (SSL_CTX_set_min_proto_version(&ctx, min) != 1 || SSL_CTX_set_max_proto_version(&ctx, max) != 1) return false;
    return SSL_CTX_use_certificate_chain_file(&ctx, c.c_str()) == 1 &&
           SSL_CTX_use_PrivateKey_file(&ctx, k.c_str(), SSL_FILETYPE_PEM) == 1;
  };
  if (connections.answer_408_at_idle_limit) {
    Impl& m = *impl_;
    m.ctx = SSL_CTX_new(TLS_server_method());
    if (!m.ctx || !set_up(*m.ctx)) throw std::runtime_error("cannot set up the test TLS server");
    m.listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in `a` is 0, so the kernel picks a free one and getsockname() reads it back. The
    // socket listens before the thread starts, so a client can connect as soon as the constructor
    // returns.
    if (m.listen_fd < 0 || ::bind(m.listen_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m.listen_fd, 64) != 0 || ::getsockname(m.listen_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      throw std::runtime_error("cannot bind the test TLS server");
    }
    m.port = ntohs(a.sin_port);
    m.thread = std::thread([&m] { m.accept_connections(); });
    return;
  }
  impl_->server = std::make_unique<httplib::SSLServer>(set_up);
  if (!impl_->server->is_valid()) throw std::runtime_error("cannot set up the test TLS server");
  auto h = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
  auto& s = *impl_->server;
  // The patterns match any path: routing, and the 404 for unknown paths, are left to handle().
  s.Get(".*", h);
  s.Post(".*", h);
  s.Put(".*", h);
  s.Patch(".*", h);
  s.Delete(".*", h);
  s.Options(".*", h);
  s.set_keep_alive_timeout(connections.keep_alive.count());
  s.set_keep_alive_max_count(connections.requests_per_connection);
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("cannot bind the test TLS server");
  // The constructor waits until the server runs. stop() has no effect on one that is not running
  // yet, and the destructor's join would then wait for ever.
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: set the flag, wake the waits, stop the acceptor and join it, join the
// workers, and free what they used last.
FakeHttpsServer::~FakeHttpsServer() {
  Impl& m = *impl_;
  {
    std::lock_guard lk(m.mu);
    m.stopping = true;
    // Shut down, not closed: this wakes a worker blocked in a read or a poll, while the worker
    // still owns the descriptor and closes it itself. The lock must be released before the joins,
    // because workers take it to finish.
    for (int fd : m.open_fds) ::shutdown(fd, SHUT_RDWR);  // the own loop's connections end
  }
  // Wakes hanging replies, delays and handshakes held back.
  m.cv.notify_all();
  if (m.server) m.server->stop();
  // Makes the blocked accept4() fail, which ends the accepting thread. The close waits until after
  // the join, so the number cannot be reused while that thread still has it.
  if (m.listen_fd >= 0) ::shutdown(m.listen_fd, SHUT_RDWR);
  if (m.thread.joinable()) m.thread.join();
  for (auto& w : m.workers) w.join();  // no new one once the acceptor is done
  if (m.listen_fd >= 0) ::close(m.listen_fd);
  if (m.ctx) SSL_CTX_free(m.ctx);
}

int FakeHttpsServer::port() const {
  return impl_->port;
}

std::string FakeHttpsServer::base_url() const {
  return "https://127.0.0.1:" + std::to_string(impl_->port);
}

std::string FakeHttpsServer::url(std::string_view path) const {
  // The path is appended as it is and must bring its own "/".
  return base_url() + std::string(path);
}

void FakeHttpsServer::on(std::string method, std::string path, Reply reply) {
  // A sequence of one, so the same reply answers each request.
  on(std::move(method), std::move(path), std::vector<Reply>{std::move(reply)});
}

void FakeHttpsServer::on(std::string method, std::string path, std::vector<Reply> sequence) {
  impl_->add({std::move(method), std::move(path), std::move(sequence), 0, {}});
}

void FakeHttpsServer::on(std::string method, std::string path, Handler handler) {
  // The handler runs on a serving thread, and for several connections possibly at the same time.
  impl_->add({std::move(method), std::move(path), {}, 0, std::move(handler)});
}

void FakeHttpsServer::delay_handshakes(std::chrono::milliseconds d) {
  std::lock_guard lk(impl_->mu);
  // Applies to handshakes that begin from now on; one already held back keeps the delay it copied.
  impl_->handshake_delay = d;
}

std::vector<RecordedRequest> FakeHttpsServer::requests() const {
  std::lock_guard lk(impl_->mu);
  // A copy made under the lock, so the caller can read it while more requests come in.
  return impl_->log;
}

size_t FakeHttpsServer::request_count() const {
  std::lock_guard lk(impl_->mu);
  return impl_->log.size();
}

void FakeHttpsServer::clear_requests() {
  std::lock_guard lk(impl_->mu);
  // Empties the log alone: routes stay, and their sequences go on from where they were.
  impl_->log.clear();
}

// The kernel completes TCP connections for a listening socket by itself, up to the backlog of 64.
// A client therefore connects and then waits in vain for the TLS handshake.
SilentPeer::SilentPeer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  // The destructor does not run when a constructor throws, so the socket is closed here first.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 64) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(a.sin_port);
}

SilentPeer::~SilentPeer() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SilentPeer::base_url() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

}  // namespace korvane::test
