// Each peer's own client against the fake peer: which certificates it takes, how
// long a body it reads and how long it waits for a connection.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

#include "fetch/ddragon/ddragon_client.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "lcu/lcu_client.hpp"
#include "live/live_client.hpp"
#include "support/fake_https.hpp"
#include "support/game_leaves.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

using test::CertKind;
using test::FakeHttpsServer;
using test::Framing;
using test::Reply;

constexpr const char* kSummonerPath = "/lol-summoner/v1/current-summoner";
constexpr const char* kGamePath = "/liveclientdata/allgamedata";
constexpr const char* kVersionsPath = "/api/versions.json";

enum class Peer { LeagueClient, Game, StaticData, Community };
constexpr Peer kPeers[] = {Peer::LeagueClient, Peer::Game, Peer::StaticData, Peer::Community};

const char* name_of(Peer p) {
  switch (p) {
    case Peer::LeagueClient:
      return "League client";
    case Peer::Game:
      return "game";
    case Peer::StaticData:
      return "static data";
    case Peer::Community:
      return "community";
  }
  return "";
}

std::string live_fixture() {
  std::ifstream in(std::string(KORVANE_FIXTURES_DIR) + "/live/allgamedata-ranked.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Settings that send all four peers to `srv`, each trusting `root_pem`.
struct Rig {
  test::TempDir tmp;
  Settings settings;

  Rig(const FakeHttpsServer& srv, const std::string& root_pem) {
    test::write_file(tmp / "lockfile", "LeagueClient:4242:" + std::to_string(srv.port()) + ":pw:https");
    settings.lockfile_candidates = {tmp / "lockfile"};
    settings.lcu_root_pem = root_pem;
    settings.live_root_pem = root_pem;
    settings.live_port = srv.port();
    settings.public_root_pem = root_pem;
    settings.static_data_base = srv.base_url();
    settings.community_base = srv.base_url();
  }

  // One request through the peer's own client: empty on success, else the error's text.
  std::string request(Peer p) const {
    switch (p) {
      case Peer::LeagueClient: {
        auto c = build_lcu_client(settings);
        if (!c) return c.error().message();
        auto s = get_current_summoner(*c);
        return s ? "" : s.error().message();
      }
      case Peer::Game: {
        auto c = build_live_client_http(settings);
        if (!c) return c.error().detail;
        auto d = fetch_all_game_data(*c);
        if (d) return "";
        if (d.error().kind == LiveClientError::Kind::NotAvailable) return "not available";
        if (d.error().kind == LiveClientError::Kind::Timeout) return "timed out";
        return d.error().detail;
      }
      case Peer::StaticData: {
        DdragonClient c(settings);
        auto v = get_latest_version(c);
        return v ? "" : v.error().message();
      }
      case Peer::Community: {
        auto doc = fetch_meraki_items(settings);
        return doc ? "" : doc.error();
      }
    }
    return "unknown peer";
  }
};

void route_all(FakeHttpsServer& srv, const Reply& summoner, const Reply& game, const Reply& versions,
               const Reply& items) {
  srv.on("GET", kSummonerPath, summoner);
  srv.on("GET", kGamePath, game);
  srv.on("GET", kVersionsPath, versions);
  srv.on("GET", kMerakiItemsPath, items);
}

bool is_local(Peer p) {
  return p == Peer::LeagueClient || p == Peer::Game;
}

// The League client's and the game's leaves ("rclient", SHA-1-signed, expired) reach
// those two peers, and the public services keep every check (test::kGameLeaves).
TEST(http_peer_certificates, game_like_leaves_reach_the_local_peers_only) {
  for (const auto& c : test::kGameLeaves) {
    FakeHttpsServer srv(c.leaf, c.tls);
    route_all(srv, Reply::json(R"({"summonerId":7,"displayName":"A"})"), Reply::json(live_fixture()),
              Reply::json(R"(["15.1.1"])"), Reply::json("{}"));
    Rig rig(srv, c.root());
    for (Peer p : kPeers) {
      const bool want = is_local(p) ? c.private_root_ok : c.ordinary_ok;
      const std::string got = rig.request(p);
      EXPECT_EQ(got.empty(), want) << name_of(p) << ", " << c.what << ": " << got;
    }
  }
}

// The League client and the game: 4 MiB; the public services: 16 MiB.
TEST(http_peer_body_caps, each_peer_reads_up_to_its_cap) {
  const size_t local = Settings{}.local_body_cap_bytes, pub = Settings{}.public_body_cap_bytes;
  ASSERT_EQ(local, size_t{4} << 20);
  ASSERT_EQ(pub, size_t{16} << 20);
  {
    FakeHttpsServer srv;
    route_all(srv, Reply::stalled_body(local + 1), Reply::stalled_body(local + 1), Reply::stalled_body(pub + 1),
              Reply::filler(pub + 1, Framing::Chunked));
    Rig rig(srv, test::test_pki().root_pem);
    const std::pair<Peer, std::string> want[] = {
        {Peer::LeagueClient, "Request failed: request or response body error for url (" + srv.url(kSummonerPath) + ")"},
        {Peer::Game,
         "Failed to read response body: request or response body error for url (" + srv.url(kGamePath) + ")"},
        {Peer::StaticData,
         "HTTP request failed: request or response body error for url (" + srv.url(kVersionsPath) + ")"},
        {Peer::Community, "request or response body error for url (" + srv.url(kMerakiItemsPath) + ")"},
    };
    for (const auto& [p, text] : want) EXPECT_EQ(rig.request(p), text) << name_of(p);
  }
  {
    // A body of exactly the cap is read whole, and then fails as a document.
    FakeHttpsServer srv;
    route_all(srv, Reply::filler(local, Framing::Chunked), Reply::filler(local), Reply::filler(pub),
              Reply::filler(pub, Framing::Chunked));
    Rig rig(srv, test::test_pki().root_pem);
    EXPECT_EQ(rig.request(Peer::LeagueClient), "Request failed: error decoding response body");
    EXPECT_TRUE(rig.request(Peer::Game).starts_with("JSON parse error")) << rig.request(Peer::Game);
    EXPECT_EQ(rig.request(Peer::StaticData), "HTTP request failed: error decoding response body");
    EXPECT_EQ(rig.request(Peer::Community), "error decoding response body");
  }
}

// Each peer's client sets up a connection within its own connect limit. The
// server answers the TLS handshake only 2 s after the client's hello: a client
// whose connect limit is 0.25 s has given up by then however busy the machine
// is, while one with 30 s (or the defaults, 5 s and more) is answered. The
// totals are far above both, and every other peer's connect limit is 30 s.
TEST(http_peer_limits, each_peer_connects_within_its_own_connect_limit) {
  FakeHttpsServer srv;
  srv.delay_handshakes(std::chrono::seconds(2));
  route_all(srv, Reply::json(R"({"summonerId":7,"displayName":"A"})"), Reply::json(live_fixture()),
            Reply::json(R"(["15.1.1"])"), Reply::json("{}"));
  Rig rig(srv, test::test_pki().root_pem);
  const struct Row {
    Peer peer;
    double Settings::*connect;
    double Settings::*total;
    std::string gave_up;
  } rows[] = {
      {Peer::LeagueClient, &Settings::lcu_connect_timeout_s, &Settings::lcu_timeout_s,
       "Request failed: error sending request for url (" + srv.url(kSummonerPath) + ")"},
      {Peer::Game, &Settings::live_connect_timeout_s, &Settings::live_timeout_s, "timed out"},
      {Peer::StaticData, &Settings::static_data_connect_timeout_s, &Settings::static_data_timeout_s,
       "HTTP request failed: error sending request for url (" + srv.url(kVersionsPath) + ")"},
      {Peer::Community, &Settings::community_connect_timeout_s, &Settings::community_timeout_s,
       "error sending request for url (" + srv.url(kMerakiItemsPath) + ")"},
  };
  for (const Row& r : rows) {
    rig.settings.*r.total = 60;
    rig.settings.*r.connect = 30;
  }
  for (const Row& r : rows) {
    rig.settings.*r.connect = 0.25;
    EXPECT_EQ(rig.request(r.peer), r.gave_up) << name_of(r.peer);
    rig.settings.*r.connect = 30;
  }
  // All four at once with 30 s: each is answered once the handshake goes on.
  std::vector<std::future<std::string>> answered;
  for (const Row& r : rows)
    answered.push_back(std::async(std::launch::async, [&rig, p = r.peer] { return rig.request(p); }));
  for (size_t i = 0; i < answered.size(); ++i) EXPECT_EQ(answered[i].get(), "") << name_of(rows[i].peer);
}

}  // namespace
}  // namespace korvane
