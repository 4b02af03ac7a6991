#include "lcu/lcu_client.hpp"

#include "common/base64.hpp"
#include "common/json_reader.hpp"
#include "common/pem.hpp"
#include "common/text.hpp"
#include "lcu/lockfile.hpp"

namespace korvane {
namespace {

// The one pattern of the read requests: a send failure or an unreadable body is
// Request, a status outside 2xx is Connection with `status_prefix`.
template <class T, class Reader>
Result<T, LcuError> lcu_read(const LcuClient& client, std::string_view path, std::string_view status_prefix,
                             Reader&& reader) {
  auto r = client.send("GET", path);
  const int status = head_status(r);
  if (status != 0 && !is_success_status(status))
    return err(LcuError::connection(std::string(status_prefix) + http::status_text(status)));
  if (!r) return err(LcuError::request(r.error().message()));
  auto doc = parse_json(r->text());
  if (!doc) return err(LcuError::request(http::Error::decode().message()));
  auto rec = reader(*doc);
  if (!rec) return err(LcuError::request(http::Error::decode().message()));
  return std::move(*rec);
}

}  // namespace

bool is_success_status(int status) {
  return status >= 200 && status <= 299;
}

int head_status(const http::HttpResult& r) {
  if (r) return r->status;
  return r.error().kind == http::Error::Kind::Body ? r.error().status : 0;
}

http::HttpResult LcuClient::send(std::string_view method, std::string_view path, std::optional<std::string> json_body,
                                 bool read_body) const {
  http::Request req;
  req.method = std::string(method);
  req.url = base_url_ + std::string(path);
  req.headers.push_back({"Authorization", auth_header_});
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
  if (auto problem = root_pem_problem(settings.lcu_root_pem)) return err(LcuError::connection(*problem));
  http::ClientOptions opts;
  opts.total_timeout_s = settings.lcu_timeout_s;
  opts.connect_timeout_s = 5;
  opts.root_pem = settings.lcu_root_pem;
  opts.private_root_peer = true;
  opts.max_body_bytes = settings.local_body_cap_bytes;
  std::string auth = "Basic " + base64_encode("riot:" + lockfile->password);
  std::string base = "https://127.0.0.1:" + to_decimal(uint32_t{lockfile->port});
  return LcuClient(std::move(base), std::move(auth), http::Client(std::move(opts)));
}

Result<CurrentSummoner, LcuError> get_current_summoner(const LcuClient& client) {
  return lcu_read<CurrentSummoner>(client, "/lol-summoner/v1/current-summoner", "Status: ", read_json<CurrentSummoner>);
}

Result<ChampSelectSession, LcuError> get_champ_select_session(const LcuClient& client) {
  return lcu_read<ChampSelectSession>(client, "/lol-champ-select/v1/session",
                                      "Not in champion select or status: ", read_json<ChampSelectSession>);
}

std::string summoner_display_name(const CurrentSummoner& s) {
  if (!s.displayName.empty() || !s.gameName || s.gameName->empty()) return s.displayName;
  if (s.tagLine && !s.tagLine->empty()) return *s.gameName + "#" + *s.tagLine;
  return *s.gameName;
}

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
