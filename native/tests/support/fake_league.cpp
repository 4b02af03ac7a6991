/*
 * Stands in for the League client and for a running game by registering canned or stateful routes
 * on a local HTTPS server. The client fake writes a lockfile with its port and password, and
 * settings() points the code under test at that file and the test root. Item sets and rune pages
 * live in one mutex-guarded state shared by the route handlers and the test's own accessors, so a
 * client's write shows up in later reads. The other answers are fixed until a setter registers a
 * new one.
 */
#include "support/fake_league.hpp"

#include <mutex>
#include <nlohmann/json.hpp>

#include "common/base64.hpp"

namespace korvane::test {

// Handlers hold this by shared_ptr and capture no `this`. Each access takes `mu`, since requests
// and the test may touch it at the same time.
struct FakeLeagueClient::State {
  std::mutex mu;
  // Empty means the GET route answers 404.
  std::optional<std::string> item_sets;
  std::vector<std::string> item_sets_written;
  nlohmann::json rune_pages = nlohmann::json::array();
  uint64_t next_page_id = 1000;
};

namespace {

constexpr const char* kPages = "/lol-perks/v1/pages";

}  // namespace

// Match history gets no default here, so its path gets the server's unrouted 404 until
// set_match_history is called.
FakeLeagueClient::FakeLeagueClient(std::string password)
    : password_(std::move(password)), state_(std::make_shared<State>()) {
  lockfile_ = dir_ / "League of Legends" / "lockfile";
  write_file(lockfile_, "LeagueClient:4242:" + std::to_string(server_.port()) + ":" + password_ + ":https");
  set_summoner(2814007382967680, "Summoner");
  set_champ_select_session(R"({"errorCode":"RPC_ERROR","httpStatus":404,"message":"No active delegate"})", 404);
  set_item_sets(std::nullopt);
  set_rune_pages("[]");
}

FakeLeagueClient::~FakeLeagueClient() = default;

Settings FakeLeagueClient::settings(Settings base) const {
  base.lockfile_candidates = {lockfile_};
  base.lcu_root_pem = test_pki().root_pem;
  return base;
}

// Uses the same password as the lockfile: "pw" gives "Basic cmlvdDpwdw==".
std::string FakeLeagueClient::expected_authorization() const {
  return "Basic " + base64_encode("riot:" + password_);
}

void FakeLeagueClient::set_summoner(uint64_t summoner_id, const std::string& display_name) {
  nlohmann::json body = {{"accountId", 1},
                         {"displayName", display_name},
                         {"summonerId", summoner_id},
                         {"puuid", "00000000-0000-0000-0000-000000000000"}};
  set_summoner_body(body.dump());
  // The id is part of the path, so the item set routes must be registered along with the summoner.
  const std::string path = "/lol-item-sets/v1/item-sets/" + std::to_string(summoner_id) + "/sets";
  auto state = state_;
  server_.on("GET", path, [state](const RecordedRequest&) {
    std::lock_guard lk(state->mu);
    if (!state->item_sets) return Reply::json(R"({"httpStatus":404,"message":"no item sets"})", 404);
    return Reply::json(*state->item_sets);
  });
  server_.on("PUT", path, [state](const RecordedRequest& r) {
    std::lock_guard lk(state->mu);
    // The body is kept unparsed, so the next GET returns exactly the bytes that were PUT.
    state->item_sets = r.body;
    state->item_sets_written.push_back(r.body);
    return Reply::text("", 201);
  });
}

void FakeLeagueClient::set_summoner_body(std::string body, int status) {
  server_.on("GET", "/lol-summoner/v1/current-summoner", Reply::json(std::move(body), status));
}

void FakeLeagueClient::set_champ_select_session(std::string body, int status) {
  server_.on("GET", "/lol-champ-select/v1/session", Reply::json(std::move(body), status));
}

void FakeLeagueClient::set_match_history(std::string body, int status) {
  server_.on("GET", "/lol-match-history/v1/products/lol/current-summoner/matches",
             Reply::json(std::move(body), status));
}

void FakeLeagueClient::set_item_sets(std::optional<std::string> document) {
  std::lock_guard lk(state_->mu);
  state_->item_sets = std::move(document);
}

std::vector<std::string> FakeLeagueClient::item_sets_written() const {
  std::lock_guard lk(state_->mu);
  return state_->item_sets_written;
}

void FakeLeagueClient::set_rune_pages(std::string pages_json) {
  auto state = state_;
  // Ids are gathered under the lock, but the routes are registered after it is released. Pages
  // without an unsigned integer id stay in the list and get no DELETE route.
  std::vector<uint64_t> ids;
  {
    std::lock_guard lk(state->mu);
    state->rune_pages = nlohmann::json::parse(pages_json);
    for (const auto& p : state->rune_pages)
      if (p.is_object() && p.contains("id") && p["id"].is_number_unsigned()) ids.push_back(p["id"].get<uint64_t>());
  }
  server_.on("GET", kPages, [state](const RecordedRequest&) {
    std::lock_guard lk(state->mu);
    return Reply::json(state->rune_pages.dump());
  });
  server_.on("POST", kPages, [state](const RecordedRequest& r) {
    std::lock_guard lk(state->mu);
    // With exceptions off, malformed JSON yields a discarded value, which is no object and so gets
    // the 400.
    nlohmann::json page = nlohmann::json::parse(r.body, nullptr, false);
    if (!page.is_object()) return Reply::json(R"({"message":"bad page"})", 400);
    // Replaces any id the client sent: the first page created becomes 1000, the next 1001.
    page["id"] = state->next_page_id++;
    state->rune_pages.push_back(page);
    return Reply::json(page.dump());
  });
  for (uint64_t id : ids) {
    server_.on("DELETE", std::string(kPages) + "/" + std::to_string(id), [state, id](const RecordedRequest&) {
      std::lock_guard lk(state->mu);
      auto& pages = state->rune_pages;
      for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (it->is_object() && it->contains("id") && (*it)["id"] == id) {
          // erase invalidates the iterator, so the handler returns at once. Deleting the same id
          // again finds nothing and gets 404.
          pages.erase(it);
          return Reply::text("", 204);
        }
      }
      return Reply::json(R"({"message":"no such page"})", 404);
    });
  }
}

std::string FakeLeagueClient::rune_pages() const {
  std::lock_guard lk(state_->mu);
  return state_->rune_pages.dump();
}

FakeGame::FakeGame(CertKind cert) : server_(cert) {
  server_.on("GET", "/liveclientdata/gamestats", Reply::json(R"({"gameMode":"CLASSIC","gameTime":12.5})"));
  set_all_game_data(R"({"errorCode":"RESOURCE_NOT_FOUND","httpStatus":404})", 404);
}

Settings FakeGame::settings(Settings base) const {
  base.live_port = server_.port();
  // This root covers CertKind::Trusted; the Game* leaves chain to the roots in game_pki() instead.
  base.live_root_pem = test_pki().root_pem;
  return base;
}

void FakeGame::set_all_game_data(std::string body, int status) {
  server_.on("GET", "/liveclientdata/allgamedata", Reply::json(std::move(body), status));
}

}  // namespace korvane::test
