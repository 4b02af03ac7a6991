/*
 * Sets up access to the League client's local interface and makes the plain read requests over it.
 * build_lcu_client takes port and password from the lockfile and fixes them in an LcuClient; send
 * adds the authorisation header to each request, and lcu_read turns an answer into a typed record
 * or an LcuError. The lockfile is not read again after that, so a changed port or password needs a
 * newly built client.
 */
#include "lcu/lcu_client.hpp"

#include "common/base64.hpp"
#include "common/pem.hpp"
#include "common/text.hpp"
#include "lcu/lockfile.hpp"

namespace korvane {
namespace {

// GET `path` read as T; its errors as lcu_read_error says.
template <class T>
Result<T, LcuError> lcu_read(const LcuClient& client, std::string_view path, std::string_view status_prefix) {
  return http::read_document<T>(client.send("GET", path), kLcuDocument)
      .transform_error([status_prefix](const http::DocumentError& e) { return lcu_read_error(e, status_prefix); });
}

}  // namespace

LcuError lcu_read_error(const http::DocumentError& e, std::string_view status_prefix) {
  if (e.kind == http::DocumentError::Kind::Status)
    return LcuError::connection(std::string(status_prefix) + e.message());
  return LcuError::request(e.message());
}

http::HttpResult LcuClient::send(std::string_view method, std::string_view path, std::optional<std::string> json_body,
                                 bool read_body) const {
  http::Request req;
  req.method = std::string(method);
  // The two parts are simply joined: base_url_ ends without a slash, so `path` has to start with
  // one.
  req.url = base_url_ + std::string(path);
  req.headers.push_back({"Authorization", auth_header_});
  // Presence counts, not content: an empty string still gets the JSON content type.
  if (json_body) {
    req.headers.push_back({"Content-Type", "application/json"});
    req.body = std::move(json_body);
  }
  req.read_body = read_body;
  return client_.send(req);
}

Result<LcuClient, LcuError> build_lcu_client(const Settings& settings) {
  auto path = find_lockfile(settings.lockfile_candidates);
  if (!path) return err(LcuError::lockfile({LockfileError::Kind::NotFound, {}}));
  auto lockfile = read_lockfile(*path);
  if (!lockfile) return err(LcuError::lockfile(lockfile.error()));
  // A problem with the configured root certificate ends the build here as a Connection error,
  // before a request is made.
  if (auto problem = root_pem_problem(settings.lcu_root_pem)) return err(LcuError::connection(*problem));
  http::ClientOptions opts;
  opts.total_timeout_s = settings.lcu_timeout_s;
  opts.connect_timeout_s = settings.lcu_connect_timeout_s;
  opts.root_pem = settings.lcu_root_pem;
  opts.private_root_peer = true;
  opts.max_body_bytes = settings.local_body_cap_bytes;
  std::string auth = "Basic " + base64_encode("riot:" + lockfile->password);
  std::string base = "https://127.0.0.1:" + to_decimal(uint32_t{lockfile->port});
  return LcuClient(std::move(base), std::move(auth), http::Client(std::move(opts)));
}

Result<CurrentSummoner, LcuError> get_current_summoner(const LcuClient& client) {
  return lcu_read<CurrentSummoner>(client, "/lol-summoner/v1/current-summoner", "Status: ");
}

Result<ChampSelectSession, LcuError> get_champ_select_session(const LcuClient& client) {
  return lcu_read<ChampSelectSession>(client, "/lol-champ-select/v1/session", "Not in champion select or status: ");
}

// With displayName empty, gameName "Fox" and tagLine "EUW" give "Fox#EUW", or just "Fox" without a
// tag. If gameName is missing or empty too, the result is the empty string.
std::string summoner_display_name(const CurrentSummoner& s) {
  if (!s.displayName.empty() || !s.gameName || s.gameName->empty()) return s.displayName;
  if (s.tagLine && !s.tagLine->empty()) return *s.gameName + "#" + *s.tagLine;
  return *s.gameName;
}

// Uses the current-summoner request as the probe, so one answer both proves the connection and
// supplies the name.
ConnectionStatus check_connection(const LcuClient& client) {
  ConnectionStatus st;
  auto s = get_current_summoner(client);
  if (!s) {
    st.connected = false;
    st.error = s.error().message();
    return st;
  }
  st.connected = true;
  st.summoner_name = summoner_display_name(*s);
  return st;
}

}  // namespace korvane
