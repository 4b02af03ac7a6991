#include "http/http.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "common/decimal.hpp"
#include "common/text.hpp"

namespace korvane::http {
namespace {

struct CurlGlobal {
  CurlGlobal() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
  }
  ~CurlGlobal() { curl_global_cleanup(); }
};

std::atomic<bool> g_aborted{false};

int on_progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return g_aborted.load(std::memory_order_relaxed) ? 1 : 0;  // non-zero stops the transfer
}

void ensure_curl_global() {
  static CurlGlobal global;  // initialised once, thread-safe
}

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Transfer {
  bool read_body = true;
  bool head_done = false;      // a final (non-1xx) head has arrived
  bool stopped_early = false;  // we stopped after the head on purpose
  long status = 0;
  size_t max_body = 0;     // 0: no cap
  bool too_large = false;  // the body went past max_body
  std::string body;

  bool finished(CURLcode rc) const { return rc == CURLE_OK || (stopped_early && rc == CURLE_WRITE_ERROR); }
  void restart() {
    head_done = stopped_early = too_large = false;
    status = 0;
    body.clear();
  }
};

// A 408 on a connection libcurl took from its cache: a peer's answer at its idle limit,
// written before the request went out.
bool answered_at_idle_limit(CURL* c, CURLcode rc, const Transfer& t) {
  long connects = 0;
  return t.finished(rc) && t.status == 408 && curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK &&
         connects == 0;
}

bool starts_with_http(std::string_view line) {
  return line.size() >= 5 && line.substr(0, 5) == "HTTP/";
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  std::string_view line(data, len);
  if (starts_with_http(line)) {
    // "HTTP/1.1 200 OK": a new head begins (after a 1xx, or the first).
    t->head_done = false;
    // The status is the run of digits after the first space; none reads as 0.
    long code = 0;
    if (auto sp = line.find(' '); sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      code = parse_decimal<long>(rest.substr(0, rest.find_first_not_of("0123456789"))).value_or(0);
    }
    t->status = code;
  } else if (line == "\r\n" || line == "\n") {
    if (t->status >= 200) {
      t->head_done = true;
      if (!t->read_body) {
        t->stopped_early = true;
        return 0;  // ends the transfer here
      }
    }
  }
  return len;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  if (t->max_body && len > t->max_body - t->body.size()) {
    t->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, len);
  return len;
}

// Peers with a private root (`private_root_peer`): libcurl's host-name check is
// off (VERIFYHOST 0), and this hook, run on each connection's SSL_CTX after
// libcurl has set it up, sets OpenSSL's security level 1 and a verify callback
// that lets through two errors only: the leaf's dates, and the "digest too weak"
// error of a certificate whose signature really is SHA-1 (level 1 rates SHA-1
// below its 80 bits). Chain building, the signatures, the trusted root, key sizes
// and every other depth's dates are OpenSSL's usual checks.
bool signed_with_sha1(X509* cert) {
  int md = NID_undef;
  return cert != nullptr && X509_get_signature_info(cert, &md, nullptr, nullptr, nullptr) == 1 && md == NID_sha1;
}

int verify_private_root(int ok, X509_STORE_CTX* store) {
  if (ok) return ok;
  const int e = X509_STORE_CTX_get_error(store);
  bool pass = false;
  if (e == X509_V_ERR_CERT_HAS_EXPIRED || e == X509_V_ERR_CERT_NOT_YET_VALID) {
    pass = X509_STORE_CTX_get_error_depth(store) == 0;
  } else if (e == X509_V_ERR_CA_MD_TOO_WEAK) {
    pass = signed_with_sha1(X509_STORE_CTX_get_current_cert(store));
  }
  if (!pass) return 0;
  X509_STORE_CTX_set_error(store, X509_V_OK);  // libcurl reads the verify result afterwards
  return 1;
}

CURLcode relax_for_private_root(CURL*, void* ssl_ctx, void*) {
  auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
  SSL_CTX_set_security_level(ctx, 1);
  SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), verify_private_root);
  return CURLE_OK;
}

long to_ms(double seconds) {
  if (!(seconds > 0)) return 0;
  double ms = std::ceil(seconds * 1000.0);
  return ms > 2e9 ? 2000000000L : std::max(1L, static_cast<long>(ms));
}

bool is_connect_failure(CURLcode c) {
  switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return true;
    default:
      return false;
  }
}

// clang-format off
const char* reason_phrase(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return nullptr;
  }
}
// clang-format on

}  // namespace

void abort_all_transfers() {
  g_aborted.store(true);
}

bool transfers_aborted() {
  return g_aborted.load();
}

std::string status_text(int code) {
  const char* r = reason_phrase(code);
  return to_decimal(int64_t{code}) + " " + (r ? r : "<unknown status code>");
}

bool has_head(const HttpResult& r) {
  return r || r.error().kind == Error::Kind::Body;
}

int head_status(const HttpResult& r) {
  if (r) return r->status;
  return r.error().kind == Error::Kind::Body ? r.error().status : 0;
}

std::string Response::text() const {
  return utf8_lossy(body);
}

std::string Error::message() const {
  switch (kind) {
    case Kind::Send:
      return "error sending request for url (" + url + ")";
    case Kind::Body:
      return "request or response body error for url (" + url + ")";
    case Kind::Decode:
      return "error decoding response body";
  }
  return {};
}

// What a client and its copies hold together: the TLS session cache, shared
// through a CURLSH under its lock callbacks (the one cache libcurl supports
// sharing across threads), and their idle easy handles. A handle serves one
// request at a time and keeps its connections across curl_easy_reset, so a
// request on a handle from the pool reuses the connection of the one before.
struct Client::Shared {
  static constexpr size_t kMaxIdle = 4;

  CURLSH* share = nullptr;
  std::mutex sessions, other;
  std::mutex idle_lock;
  std::vector<CURL*> idle;  // the most recently used last

  Shared() : share(curl_share_init()) {
    if (!share) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Shared() {
    for (CURL* h : idle) curl_easy_cleanup(h);  // closes their connections
    if (share) curl_share_cleanup(share);       // after every handle that used it
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // The idle handle used last, or a new one; null when libcurl cannot make one.
  CURL* take() {
    {
      std::lock_guard lk(idle_lock);
      if (!idle.empty()) {
        CURL* h = idle.back();
        idle.pop_back();
        return h;
      }
    }
    CURL* h = curl_easy_init();
    if (h && share) curl_easy_setopt(h, CURLOPT_SHARE, share);  // kept across curl_easy_reset
    return h;
  }
  // Back to the pool with its connections, its options cleared; beyond kMaxIdle, closed.
  void give_back(CURL* h) {
    curl_easy_reset(h);
    {
      std::lock_guard lk(idle_lock);
      if (idle.size() < kMaxIdle) {
        idle.push_back(h);
        return;
      }
    }
    curl_easy_cleanup(h);
  }

  std::mutex& of(curl_lock_data data) { return data == CURL_LOCK_DATA_SSL_SESSION ? sessions : other; }
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->of(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->of(data).unlock(); }
};

Client::Client(ClientOptions options) : options_(std::move(options)) {
  ensure_curl_global();
  shared_ = std::make_shared<Shared>();
}

HttpResult Client::get(std::string url) const {
  Request r;
  r.url = std::move(url);
  return send(r);
}

HttpResult Client::send(const Request& request) const {
  ensure_curl_global();
  Error fail{Error::Kind::Send, request.url, false, false, {}, 0};
  if (!shared_) {
    fail.detail = "the client was moved from";
    return err(std::move(fail));
  }
  if (transfers_aborted()) {
    fail.detail = "transfers aborted";
    return err(std::move(fail));
  }
  if (options_.private_root_peer && !options_.root_pem) {
    fail.detail = "no private root to trust";
    return err(std::move(fail));
  }
  const std::shared_ptr<Shared> shared = shared_;  // outlives the handle
  auto give_back = [&shared](CURL* handle) { shared->give_back(handle); };
  std::unique_ptr<CURL, decltype(give_back)> h(shared->take(), give_back);
  if (!h) {
    fail.detail = "curl_easy_init failed";
    return err(std::move(fail));
  }
  CURL* c = h.get();
  Transfer t;
  t.read_body = request.read_body;
  t.max_body = options_.max_body_bytes;
  char errbuf[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, options_.private_root_peer ? 0L : 2L);
  if (options_.private_root_peer) {
    curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, relax_for_private_root);
  }
  curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);  // a proxy's CONNECT answer is no response head
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  if (long ms = to_ms(options_.total_timeout_s)) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
  if (long ms = to_ms(options_.connect_timeout_s)) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
  if (t.max_body && t.read_body && request.method != "HEAD") {
    // libcurl refuses a declared Content-Length over the cap; on_body stops the rest.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.max_body));
  }

  if (options_.root_pem) {
    curl_blob blob{const_cast<char*>(options_.root_pem->data()), options_.root_pem->size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    if (!options_.also_system_store || options_.private_root_peer) {
      curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
      curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
  }

  if (request.method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }

  if (!request.body && (request.method == "POST" || request.method == "PUT")) {
    // A POST or PUT without a body still sends an empty one.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
  }

  curl_slist* raw = nullptr;
  auto add = [&raw](const std::string& line) {
    if (curl_slist* next = curl_slist_append(raw, line.c_str())) raw = next;
  };
  for (const auto& hd : request.headers) add(hd.value.empty() ? hd.name + ";" : hd.name + ": " + hd.value);
  add("Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, raw);

  CURLcode rc = curl_easy_perform(c);
  if (answered_at_idle_limit(c, rc, t)) {
    // The peer wrote "408 Request Timeout" on the idle connection before closing it, and
    // libcurl read it as this request's answer: asked again once, on a new connection.
    t.restart();
    errbuf[0] = 0;
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    rc = curl_easy_perform(c);
  }
  if (!t.finished(rc)) {
    const bool too_large = t.too_large || rc == CURLE_FILESIZE_EXCEEDED;
    const bool had_head = t.head_done || too_large;
    fail.kind = had_head ? Error::Kind::Body : Error::Kind::Send;
    fail.status = had_head ? static_cast<int>(t.status) : 0;
    fail.timed_out = rc == CURLE_OPERATION_TIMEDOUT;
    fail.connect_failed = !had_head && is_connect_failure(rc);
    fail.detail = too_large   ? "response body over " + to_decimal(uint64_t{t.max_body}) + " bytes"
                  : errbuf[0] ? std::string(errbuf)
                              : std::string(curl_easy_strerror(rc));
    return err(std::move(fail));
  }
  Response resp;
  resp.status = static_cast<int>(t.status);
  if (t.read_body) resp.body = std::move(t.body);
  return resp;
}

}  // namespace korvane::http
