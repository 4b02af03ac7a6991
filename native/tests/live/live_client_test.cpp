/*
 * Runs the live client against local HTTPS servers that play the game: building it from Settings,
 * probing for a running game, and fetching the document. Tests set the replies of a route, call
 * the client and compare the result, and where a retry matters also the number of requests the
 * server saw. A failed fetch is NotAvailable when there was no usable answer, Timeout when both
 * tries ran out of time, and InvalidResponse when a body came but could not be read as the
 * document.
 */
#include "live/live_client.hpp"

#include <gtest/gtest.h>

#include "support/fake_league.hpp"
#include "support/fixture.hpp"

using namespace korvane;
using namespace korvane::test;
using Kind = LiveClientError::Kind;

namespace {

// For settings that must build; the test of a failing build calls build_live_client_http itself.
// The check is not fatal because ASSERT macros work only in functions that return void.
LiveClient client_for(const Settings& s) {
  auto c = build_live_client_http(s);
  EXPECT_TRUE(c);
  return std::move(*c);
}

Settings quick(Settings s) {
  s.live_timeout_s = 2;  // long enough for a loaded machine to answer in time
  return s;
}

// A port on which nothing listens any more.
int closed_port() {
  // The port is read before `gone` is destroyed at the end of the function.
  FakeHttpsServer gone;
  return gone.port();
}

}  // namespace

TEST(live_client, builds_on_the_settings) {
  FakeGame game;
  auto c = client_for(game.settings());
  EXPECT_EQ(c.base_url(), "https://127.0.0.1:" + std::to_string(game.server().port()) + "/liveclientdata");
  Settings limits = game.settings();
  // Two different values, neither shared with the other limit, so that swapping them would be
  // noticed.
  limits.live_timeout_s = 4;
  limits.live_connect_timeout_s = 1.5;
  const LiveClient limited = client_for(limits);
  EXPECT_EQ(limited.client().options().total_timeout_s, 4);
  EXPECT_EQ(limited.client().options().connect_timeout_s, 1.5);
  Settings bad = game.settings();
  // A bad certificate text is reported when the client is built, not at the first request.
  bad.live_root_pem = "not a certificate";
  auto failed = build_live_client_http(bad);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, Kind::Request);
  EXPECT_FALSE(failed.error().detail.empty());
}

TEST(live_client, probe_counts_any_response) {
  FakeGame game;
  EXPECT_TRUE(is_game_running(client_for(game.settings())));
  // An error status still proves that the game's server answered, so the probe says yes, whereas
  // fetch_all_game_data treats the same 503 as NotAvailable.
  game.server().on("GET", "/liveclientdata/gamestats", Reply::json("{}", 503));
  EXPECT_TRUE(is_game_running(client_for(game.settings())));
  const auto probes = game.server().requests();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0].method, "GET");
  EXPECT_EQ(probes[0].path, "/liveclientdata/gamestats");
  EXPECT_EQ(probes[0].body, "");

  Settings none = game.settings();
  none.live_port = closed_port();
  EXPECT_FALSE(is_game_running(client_for(none)));

  // The certificate is rejected during the TLS handshake, before HTTP begins, so the server must
  // not have seen a request.
  FakeGame stranger(CertKind::Untrusted);
  EXPECT_FALSE(is_game_running(client_for(stranger.settings())));
  EXPECT_EQ(stranger.server().request_count(), 0u);

  SilentPeer silent;
  // The short limit of quick() bounds how long the probe waits for an answer here.
  Settings stalled = quick(game.settings());
  stalled.live_port = silent.port();
  EXPECT_FALSE(is_game_running(client_for(stalled)));
}

TEST(live_client, fetch_reads_the_document) {
  FakeGame game;
  game.set_all_game_data(fixture("live/allgamedata-ranked.json"));
  auto data = fetch_all_game_data(client_for(game.settings()));
  ASSERT_TRUE(data) << data.error().detail;
  EXPECT_EQ(data->activePlayer.summonerName, "Quill");
  // A good first answer is not asked for again, and the request carries no login header.
  const auto reqs = game.server().requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, "/liveclientdata/allgamedata");
  EXPECT_FALSE(reqs[0].has_header("Authorization"));
}

TEST(live_client, fetch_failures_and_the_retry) {
  const std::string doc = fixture("live/allgamedata-endgame.json");
  struct Case {
    const char* what;
    std::vector<Reply> replies;
    Kind kind;  // the result's case, or NotAvailable when `ok`
    bool ok;
    size_t requests;
  };
  // Only a time-out leads to a second try, and there is no third. The second try then decides the
  // result: a time-out followed by 500 is NotAvailable, not Timeout. An error status or a bad body
  // is final after one request. White space after the document is accepted, other text is not.
  const Case cases[] = {
      {"404", {Reply::json("{}", 404)}, Kind::NotAvailable, false, 1},
      {"503", {Reply::json("{}", 503)}, Kind::NotAvailable, false, 1},
      {"time-out, then the document", {Reply::hang(), Reply::json(doc)}, Kind::NotAvailable, true, 2},
      {"time-out twice", {Reply::hang(), Reply::hang()}, Kind::Timeout, false, 2},
      {"time-out, then 500", {Reply::hang(), Reply::json("{}", 500)}, Kind::NotAvailable, false, 2},
      {"not the document", {Reply::json(R"({"a":1})")}, Kind::InvalidResponse, false, 1},
      {"body breaks off", {Reply::broken_body(doc.substr(0, 100))}, Kind::InvalidResponse, false, 1},
      {"followed by blanks", {Reply::json(doc + " \r\n\t ")}, Kind::NotAvailable, true, 1},
      {"followed by text", {Reply::json(doc + " x")}, Kind::InvalidResponse, false, 1},
  };
  for (const auto& c : cases) {
    // A new server for each case, so the request count starts at zero.
    FakeGame game;
    game.server().on("GET", "/liveclientdata/allgamedata", c.replies);
    auto r = fetch_all_game_data(client_for(quick(game.settings())));
    EXPECT_EQ(r.has_value(), c.ok) << c.what;
    if (!r) {
      EXPECT_EQ(r.error().kind, c.kind) << c.what;
    }
    EXPECT_EQ(game.server().request_count(), c.requests) << c.what;
  }

  // A refused connection and an untrusted certificate give the same kind as an error status.
  Settings none = FakeGame().settings();
  none.live_port = closed_port();
  auto refused = fetch_all_game_data(client_for(none));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Kind::NotAvailable);

  FakeGame stranger(CertKind::Untrusted);
  auto untrusted = fetch_all_game_data(client_for(stranger.settings()));
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(untrusted.error().kind, Kind::NotAvailable);
}

TEST(live_client, invalid_response_texts) {
  FakeGame game;
  const std::string url = game.server().url("/liveclientdata/allgamedata");
  // Sets the reply, fetches once with a new client and returns the error detail, or "ok" for a
  // document that reads. The server stays the same across calls, so `url` with its port holds for
  // all of them.
  auto fetch = [&](Reply reply) {
    game.server().on("GET", "/liveclientdata/allgamedata", reply);
    auto r = fetch_all_game_data(client_for(quick(game.settings())));
    return r ? std::string("ok") : r.error().detail;
  };
  EXPECT_EQ(fetch(Reply::broken_body("{\"activePlayer\":")),
            "Failed to read response body: request or response body error for url (" + url + ")");
  EXPECT_EQ(fetch(Reply::json("")),
            "JSON parse error at line 1 col 1: syntax error while parsing value - unexpected end of input; expected "
            "'[', '{', or a literal. Response preview: ");
  // The first 31 characters end just before the column number, so the line is checked and the
  // column left open.
  EXPECT_EQ(fetch(Reply::json("{\n  \"activePlayer\": x}")).substr(0, 31), "JSON parse error at line 2 col ");
  // The missing field is noticed only when the object has ended: the text is 7 characters long, so
  // the position is column 8.
  EXPECT_EQ(fetch(Reply::json(R"({"a":1})")),
            R"(JSON parse error at line 1 col 8: missing field `activePlayer`. Response preview: {"a":1})");

  // The preview holds up to 200 bytes. 150 and exactly 200 are shown whole without dots; 201 is
  // cut to 200 and gets "...".
  const std::string b150(150, 'x'), b200(200, 'y'), b201(201, 'z');
  EXPECT_TRUE(fetch(Reply::json(b150)).ends_with("Response preview: " + b150));
  EXPECT_TRUE(fetch(Reply::json(b200)).ends_with("Response preview: " + b200));
  EXPECT_TRUE(fetch(Reply::json(b201)).ends_with("Response preview: " + b201.substr(0, 200) + "..."));
  // A two-byte character on bytes 199 and 200 is left out whole.
  const std::string split = std::string(199, 'a') + "\xC3\xA9" + std::string(50, 'b');
  EXPECT_TRUE(fetch(Reply::json(split)).ends_with("Response preview: " + std::string(199, 'a') + "..."));
}

TEST(live_client, invalid_utf8_is_replaced_before_reading) {
  FakeGame game;
  std::string doc = fixture("live/allgamedata-endgame.json");
  // FF and FE are not valid in UTF-8, and each becomes its own U+FFFD, the bytes EF BF BD. One bad
  // name therefore does not cost the whole document.
  doc.replace(doc.find("Bot One"), 7, "Bot \xFF\xFEne");
  game.set_all_game_data(doc);
  auto data = fetch_all_game_data(client_for(game.settings()));
  ASSERT_TRUE(data) << data.error().detail;
  EXPECT_EQ(data->allPlayers[1].summonerName, "Bot \xEF\xBF\xBD\xEF\xBF\xBDne");
}

TEST(live_client, preview_cut) {
  EXPECT_EQ(response_preview(""), "");
  EXPECT_EQ(response_preview(std::string(200, 'a')), std::string(200, 'a'));
  // The three bytes of the euro sign are at 198 to 200 and would cross the 200-byte limit, so the
  // cut moves back to 198. With 197 letters before it, the sign ends exactly at the limit and
  // stays, and only the "b" is dropped.
  EXPECT_EQ(response_preview(std::string(198, 'a') + "\xE2\x82\xAC" + "b"), std::string(198, 'a') + "...");
  EXPECT_EQ(response_preview(std::string(197, 'a') + "\xE2\x82\xAC" + "b"), std::string(197, 'a') + "\xE2\x82\xAC...");
}
