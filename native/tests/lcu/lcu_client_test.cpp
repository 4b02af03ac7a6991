/*
 * Runs the League client's HTTP calls against a fake server and checks both sides: the requests
 * that arrive and the result or exact error text that comes back. A client is built from settings
 * that name a lockfile, which supplies port and password, and is then passed to the functions for
 * connection, champion select, item sets, rune pages and match history. Tests change a route on
 * the fake before a call and read its recorded requests afterwards, so the order of these steps
 * matters. Stalled and untrusted peers are reached by writing another lockfile.
 */
#include "lcu/lcu_client.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lcu/champ_select.hpp"
#include "lcu/item_sets.hpp"
#include "lcu/match_history.hpp"
#include "lcu/rune_pages.hpp"
#include "support/fake_league.hpp"
#include "support/fixture.hpp"

using namespace korvane;
using namespace korvane::test;
using nlohmann::json;

namespace {

// Each call builds a new client from the fake's current settings. Tests that change answers
// between calls either keep one client or ask for a new one here.
LcuClient connect(const FakeLeagueClient& lcu) {
  auto c = build_lcu_client(lcu.settings());
  EXPECT_TRUE(c) << (c ? "" : c.error().message());
  return std::move(*c);
}

// Turns success and failure into one text, so that a single comparison covers both and a failed
// check prints the message.
std::string lcu_error(const Result<void, LcuError>& r) {
  return r ? "ok" : r.error().message();
}

// Every request carries the client's authorisation and never the password in its address.
void expect_authorised(FakeLeagueClient& lcu) {
  // The fake records path and query apart, so the password is looked for in both.
  for (const auto& r : lcu.server().requests()) {
    EXPECT_EQ(r.header("Authorization"), lcu.expected_authorization()) << r.method << " " << r.path;
    EXPECT_EQ(r.path.find(lcu.password()), std::string::npos);
    EXPECT_EQ(r.query.find(lcu.password()), std::string::npos);
  }
}

std::vector<std::string> request_lines(FakeLeagueClient& lcu) {
  std::vector<std::string> out;
  // The question mark is added only for a query that isn't empty, which lets plain paths be
  // compared as they are.
  for (const auto& r : lcu.server().requests())
    out.push_back(r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query));
  return out;
}

// The title is also that of a set in the item-set fixture, so importing into that document is a
// replacement and not just an addition.
const ItemSet kSet{"Korvane Zeri", {221}, {11}, {{"Core", {{"3031", 1}}}}};

}  // namespace

TEST(lcu_client, build_from_the_lockfile) {
  FakeLeagueClient lcu("pw");
  auto c = build_lcu_client(lcu.settings());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->base_url(), "https://127.0.0.1:" + std::to_string(lcu.server().port()));
  // HTTP Basic credentials carry user name and password joined by a colon in Base64. The password
  // is the one given to the fake above and reaches the client through the lockfile.
  EXPECT_EQ(c->auth_header(), "Basic cmlvdDpwdw==");

  Settings none = lcu.settings();
  // With two candidates that don't exist, the message shows that the search ends in one general
  // error and doesn't name a path.
  none.lockfile_candidates = {lcu.lockfile().parent_path() / "missing", lcu.lockfile().parent_path() / "also-missing"};
  EXPECT_EQ(build_lcu_client(none).error().message(),
            "Lockfile error: Lockfile not found - is League of Legends running?");

  TempDir dir;
  // The colon in the password gives six fields where five are expected. The file is refused, and
  // the password isn't put together again from two fields.
  write_file(dir / "lockfile", "LeagueClient:1:2999:a:b:https");
  Settings bad = lcu.settings();
  bad.lockfile_candidates = {dir / "lockfile"};
  EXPECT_EQ(build_lcu_client(bad).error().message(), "Lockfile error: Invalid lockfile format");

  // An empty password still leaves five fields, so this lockfile is valid and the header is built
  // from the empty password.
  write_file(dir / "lockfile", "LeagueClient:1:2999::http");
  Settings empty_pw = lcu.settings();
  empty_pw.lockfile_candidates = {dir / "lockfile"};
  auto e = build_lcu_client(empty_pw);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->auth_header(), "Basic cmlvdDo=");
  EXPECT_EQ(e->base_url(), "https://127.0.0.1:2999");  // HTTPS whatever the protocol field says

  Settings no_root = lcu.settings();
  // A certificate that can't be read fails while the client is being built, before any request,
  // and is reported as a connection error.
  no_root.lcu_root_pem = "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  auto failed = build_lcu_client(no_root);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, LcuError::Kind::Connection);
  EXPECT_TRUE(failed.error().message().starts_with("Failed to connect: "));
}

TEST(lcu_client, connection_check) {
  FakeLeagueClient lcu;
  lcu.set_summoner(76838801, "Laraka");
  ConnectionStatus ok = check_connection(connect(lcu));
  EXPECT_EQ(to_json(ok), R"({"connected":true,"summoner_name":"Laraka","error":null})");
  const auto reqs = lcu.server().requests();
  // The check costs exactly one request, a GET without a body.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].path, "/lol-summoner/v1/current-summoner");
  EXPECT_EQ(reqs[0].body, "");
  expect_authorised(lcu);

  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string expected;
  };
  const std::string url = lcu.server().url("/lol-summoner/v1/current-summoner");
  // A display name that isn't empty wins; otherwise the game name is used, with "#" and the tag
  // line if there is one. Among the failures, 404 and 599 are reported by status, while 204 counts
  // as success and fails only because its empty body isn't JSON. A null display name is a decoding
  // error even though a game name is present, so null isn't treated like an empty string.
  const Case cases[] = {
      {"riot id", R"({"displayName":"","gameName":"Tyroneous","summonerId":41749132,"tagLine":"GEORG"})", 200,
       R"({"connected":true,"summoner_name":"Tyroneous#GEORG","error":null})"},
      {"game name alone", R"({"displayName":"","gameName":"Tyroneous","summonerId":1,"tagLine":""})", 200,
       R"({"connected":true,"summoner_name":"Tyroneous","error":null})"},
      {"display name wins", R"({"displayName":"Old","gameName":"New","summonerId":1,"tagLine":"X"})", 200,
       R"({"connected":true,"summoner_name":"Old","error":null})"},
      {"404", R"({"httpStatus":404})", 404,
       R"({"connected":false,"summoner_name":null,"error":"Failed to connect: Status: 404 Not Found"})"},
      {"599", "{}", 599,
       R"({"connected":false,"summoner_name":null,"error":"Failed to connect: Status: 599 <unknown status code>"})"},
      {"204 empty", "", 204,
       R"({"connected":false,"summoner_name":null,"error":"Request failed: error decoding response body"})"},
      {"negative id", R"({"displayName":"x","summonerId":-1})", 200,
       R"({"connected":false,"summoner_name":null,"error":"Request failed: error decoding response body"})"},
      {"null name", R"({"displayName":null,"summonerId":1,"gameName":"g"})", 200,
       R"({"connected":false,"summoner_name":null,"error":"Request failed: error decoding response body"})"},
  };
  // The route's answer is replaced before each check, and the unchanged fake serves every case.
  for (const auto& c : cases) {
    lcu.set_summoner_body(c.body, c.status);
    EXPECT_EQ(to_json(check_connection(connect(lcu))), c.expected) << c.what;
  }
  // A body that breaks off is a transport error and its text names the address, unlike the
  // decoding errors above.
  lcu.server().on("GET", "/lol-summoner/v1/current-summoner", Reply::broken_body("{\"displayName\""));
  EXPECT_EQ(check_connection(connect(lcu)).error,
            "Request failed: request or response body error for url (" + url + ")");
  // With status 500 the same kind of broken body doesn't matter: the status decides before the
  // body can cause an error.
  lcu.server().on("GET", "/lol-summoner/v1/current-summoner", Reply::broken_body("{", 500));
  EXPECT_EQ(check_connection(connect(lcu)).error, "Failed to connect: Status: 500 Internal Server Error");
}

TEST(lcu_client, answers_with_invalid_utf8_read_with_replacement_characters) {
  // 0xFF can't occur in UTF-8, and 0xC3 opens a two-byte character but is followed by an ASCII
  // character in each answer below. Each byte is therefore invalid on its own and gives its own
  // replacement character.
  const std::string bad = "\xFF\xC3";
  const std::string replaced = "\xEF\xBF\xBD\xEF\xBF\xBD";  // U+FFFD for each
  FakeLeagueClient lcu;
  lcu.set_summoner_body(R"({"displayName":"La)" + bad + R"(raka","summonerId":42})");
  auto client = connect(lcu);
  EXPECT_EQ(check_connection(client).summoner_name, "La" + replaced + "raka");

  // The invalid bytes sit in a team member's position and again in a member outside the teams, so
  // the whole answer has to be repaired before it is parsed.
  lcu.set_champ_select_session(R"({"localPlayerCellId":0,"myTeam":[{"assignedPosition":"mid)" + bad +
                               R"(","cellId":0,"championId":16,"summonerId":42}],"theirTeam":[],"nick":")" + bad +
                               R"("})");
  auto session = get_champ_select_session(client);
  ASSERT_TRUE(session) << session.error().message();
  EXPECT_EQ(session->myTeam[0].assignedPosition, "mid" + replaced);

  lcu.set_match_history(R"({"games":{"games":[{"gameCreation":1,"gameDuration":2,"gameId":3,"gameMode":"A)" + bad +
                        R"(","participants":[]}]}})");
  // The only game has no participants, so the check is just that its damaged mode doesn't make the
  // request fail.
  EXPECT_TRUE(get_match_history(client, 1)) << "match history";

  // The client's own sets pass through with the replacement; the new set is added.
  lcu.set_summoner(42, "S");
  // parse_peer_document refuses invalid UTF-8, so the import works only if the bytes are replaced
  // before that parse.
  lcu.set_item_sets(R"({"accountId":42,"itemSets":[{"title":"Old)" + bad + R"("}]})");
  ASSERT_EQ(lcu_error(import_item_set(client, kSet)), "ok");
  ASSERT_EQ(lcu.item_sets_written().size(), 1u);
  EXPECT_EQ(lcu.item_sets_written()[0],
            R"({"accountId":42,"itemSets":[{"title":"Old)" + replaced + R"("},)" + item_set_json(kSet).dump() + "]}");

  // Page 4 has nothing but invalid bytes as its name. It must not spoil the list, or page 5
  // wouldn't be found and removed.
  lcu.server().on("GET", "/lol-perks/v1/pages",
                  Reply::json(R"([{"id":4,"name":")" + bad + R"("},{"id":5,"name":"Korvane Runes"}])"));
  ASSERT_EQ(lcu_error(import_rune_page(client, RunePage{"Korvane Runes", 8000, 8200, {8005}, true})), "ok");
  // The creating POST is the last request, so the deletion is the one before it.
  EXPECT_EQ(request_lines(lcu).end()[-2], "DELETE /lol-perks/v1/pages/5");
}

TEST(lcu_client, refused_stalled_and_untrusted_peers) {
  FakeLeagueClient lcu;
  Settings refused = lcu.settings();
  int gone_port = 0;
  {
    // The server lives only until the end of this block. Its port is kept, so the client has a
    // well-formed address on which this server no longer answers.
    FakeHttpsServer gone;
    gone_port = gone.port();
  }
  TempDir gone_dir;
  write_file(gone_dir / "lockfile", "LeagueClient:1:" + std::to_string(gone_port) + ":pw:https");
  refused.lockfile_candidates = {gone_dir / "lockfile"};
  auto nobody = build_lcu_client(refused);
  ASSERT_TRUE(nobody);
  EXPECT_EQ(check_connection(*nobody).error, "Request failed: error sending request for url (https://127.0.0.1:" +
                                                 std::to_string(gone_port) + "/lol-summoner/v1/current-summoner)");

  SilentPeer silent;
  TempDir dir;
  write_file(dir / "lockfile", "LeagueClient:1:" + std::to_string(silent.port()) + ":pw:https");
  Settings stalled = lcu.settings();
  stalled.lockfile_candidates = {dir / "lockfile"};
  // The short limit ends the wait for a peer that doesn't answer. The error text has the same form
  // as for the refused connection, so a caller can't tell the two apart by it.
  stalled.lcu_timeout_s = 0.5;
  auto stuck = build_lcu_client(stalled);
  ASSERT_TRUE(stuck);
  ConnectionStatus st = check_connection(*stuck);
  EXPECT_FALSE(st.connected);
  EXPECT_EQ(st.error, "Request failed: error sending request for url (https://127.0.0.1:" +
                          std::to_string(silent.port()) + "/lol-summoner/v1/current-summoner)");

  FakeHttpsServer stranger(CertKind::Untrusted);
  // The settings are used again and only the lockfile's content changes. This works because
  // building a client reads the file anew and so picks up the stranger's port.
  write_file(dir / "lockfile", "LeagueClient:1:" + std::to_string(stranger.port()) + ":pw:https");
  auto untrusted = build_lcu_client(stalled);
  ASSERT_TRUE(untrusted);
  EXPECT_TRUE(check_connection(*untrusted).error->starts_with("Request failed: error sending request for url ("));
  // The failure comes during the TLS handshake, so no request, and with it no Authorization
  // header, reaches a server whose certificate isn't accepted.
  EXPECT_EQ(stranger.request_count(), 0u);
}

TEST(lcu_client, champ_select_session) {
  FakeLeagueClient lcu;
  auto client = connect(lcu);
  // No session has been set on the fake yet, and it answers 404. The plain getter returns that as
  // an error, while the state function below turns it into an ordinary state.
  auto failed = get_champ_select_session(client);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Failed to connect: Not in champion select or status: 404 Not Found");
  EXPECT_EQ(
      to_json(get_champ_select_state(client)),
      R"({"status":"not_in_champ_select","inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})");

  lcu.set_champ_select_session(
      R"({"actions":[[{"actorCellId":0,"championId":16,"completed":true,"id":4,"isAllyAction":true,"type":"pick"}]],)"
      R"("localPlayerCellId":0,"myTeam":[{"assignedPosition":"","cellId":0,"championId":16,"summonerId":76838801,)"
      R"("team":1}],"theirTeam":[],"timer":{"phase":"FINALIZATION"}})");
  ChampSelectState s = get_champ_select_state(client);
  // The one player is locked and there is nobody else, hence Complete. The phase is worked out
  // from the actions: the timer in the answer says FINALIZATION and doesn't change it.
  EXPECT_EQ(s.phase, ChampSelectPhase::Complete);
  EXPECT_EQ(s.myChampion->championId, 16);
  // An answer without localPlayerCellId and theirTeam leads to the same state as the 404, not to
  // an error for the caller.
  lcu.set_champ_select_session(R"({"myTeam":[]})");
  EXPECT_EQ(get_champ_select_state(client).status.kind, ChampSelectStatus::Kind::NotInChampSelect);
  expect_authorised(lcu);
}

TEST(lcu_client, item_set_into_an_existing_document) {
  FakeLeagueClient lcu;
  // This id is far beyond 32 bits. It has to come through unchanged, since it becomes part of the
  // path of both item-set requests.
  lcu.set_summoner(3018421651285248, "Summoner");
  lcu.set_item_sets(fixture("lcu/item-sets.json"));
  ASSERT_EQ(lcu_error(import_item_set(connect(lcu), kSet)), "ok");

  const std::string path = "/lol-item-sets/v1/item-sets/3018421651285248/sets";
  // The order is forced: the summoner's id is needed for the path, and the document has to be read
  // before it can be written back with the new set.
  EXPECT_EQ(request_lines(lcu),
            (std::vector<std::string>{"GET /lol-summoner/v1/current-summoner", "GET " + path, "PUT " + path}));
  const auto put = lcu.server().requests().back();
  EXPECT_EQ(put.header("Content-Type"), "application/json");
  expect_authorised(lcu);

  // Every member the client sent stays as it was; the old "Korvane Zeri" is replaced at the end.
  json expected = json::parse(fixture("lcu/item-sets.json"));
  auto& sets = expected["itemSets"];
  // The set at index 1 is the fixture's old one of the same title. The replacement goes to the end
  // and doesn't take over its place.
  sets.erase(sets.begin() + 1);
  sets.push_back(item_set_json(kSet));
  // Comparing bytes works because nlohmann's json keeps object members sorted, so equal documents
  // give equal text.
  EXPECT_EQ(put.body, expected.dump());
  EXPECT_LT(put.body.find("\"accountId\""), put.body.find("\"timestamp\""));  // sorted
}

TEST(lcu_client, item_set_without_a_document_yet) {
  FakeLeagueClient lcu;
  lcu.set_summoner(42, "Summoner");
  ASSERT_EQ(lcu_error(import_item_set(connect(lcu), kSet)), "ok");
  ASSERT_EQ(lcu.item_sets_written().size(), 1u);
  // Where there is no document to extend, a new one is made. Its accountId is the summoner id, 42,
  // that was read first.
  EXPECT_EQ(lcu.item_sets_written()[0], R"({"accountId":42,"itemSets":[)" + item_set_json(kSet).dump() + "]}");
  // A second push replaces the first.
  ASSERT_EQ(lcu_error(import_item_set(connect(lcu), kSet)), "ok");
  // Equal bodies mean that the title still occurs once after the second import and that nothing
  // else has been added.
  EXPECT_EQ(lcu.item_sets_written()[1], lcu.item_sets_written()[0]);
}

TEST(lcu_client, item_set_failures_write_nothing) {
  struct Case {
    const char* what;
    Reply get;
    const char* expected;
  };
  // Only a missing document may be replaced by a new one. If a 500, a 401 or an unreadable answer
  // were treated that way, the PUT would overwrite the player's existing sets. A document without
  // an itemSets array is refused as well, since there is nowhere to add the set.
  const Case cases[] = {
      {"server error", Reply::json("{}", 500),
       "Failed to connect: Failed to read item sets: 500 Internal Server Error"},
      {"unauthorised", Reply::json("{}", 401), "Failed to connect: Failed to read item sets: 401 Unauthorized"},
      {"garbled", Reply::json(R"({"itemSets":[)"), "Request failed: error decoding response body"},
      {"not an object", Reply::json("[]"), "Failed to connect: Failed to push item set: unexpected item-set document"},
      {"itemSets null", Reply::json(R"({"accountId":1,"itemSets":null})"),
       "Failed to connect: Failed to push item set: unexpected item-set document"},
      {"no itemSets", Reply::json(R"({"accountId":1})"),
       "Failed to connect: Failed to push item set: unexpected item-set document"},
  };
  for (const auto& c : cases) {
    FakeLeagueClient lcu;
    lcu.set_summoner(42, "S");
    lcu.server().on("GET", "/lol-item-sets/v1/item-sets/42/sets", c.get);
    EXPECT_EQ(lcu_error(import_item_set(connect(lcu), kSet)), c.expected) << c.what;
    EXPECT_TRUE(lcu.item_sets_written().empty()) << c.what;
    // The two requests are the summoner and the read, so the import stopped before the PUT.
    EXPECT_EQ(lcu.server().request_count(), 2u) << c.what;
  }

  // This case stands apart from the table because its expected text contains the server's address,
  // which is known only once the server runs.
  FakeLeagueClient broken;
  broken.set_summoner(42, "S");
  broken.server().on("GET", "/lol-item-sets/v1/item-sets/42/sets", Reply::broken_body(R"({"itemSets":[)"));
  EXPECT_EQ(lcu_error(import_item_set(connect(broken), kSet)),
            "Request failed: request or response body error for url (" +
                broken.server().url("/lol-item-sets/v1/item-sets/42/sets") + ")");

  FakeLeagueClient refused_put;
  refused_put.set_summoner(42, "S");
  // Here summoner and document are read without trouble and only the write is refused, so the
  // message speaks of pushing and not of reading.
  refused_put.server().on("PUT", "/lol-item-sets/v1/item-sets/42/sets", Reply::json("{}", 500));
  EXPECT_EQ(lcu_error(import_item_set(connect(refused_put), kSet)),
            "Failed to connect: Failed to push item set: 500 Internal Server Error");

  FakeLeagueClient no_summoner;
  no_summoner.set_summoner_body("{}", 404);
  EXPECT_EQ(lcu_error(import_item_set(connect(no_summoner), kSet)), "Failed to connect: Status: 404 Not Found");
  // Without a summoner id there is no path for the item sets, so nothing is sent after the first
  // answer.
  EXPECT_EQ(no_summoner.server().request_count(), 1u);
}

TEST(lcu_client, rune_page_replaces_pages_of_its_name) {
  FakeLeagueClient lcu;
  // Only pages 5 and 7 qualify: their name matches exactly and their id is a whole number. The ids
  // -3, 3.0 and "8", a missing id, a name that is a number, an entry that isn't an object and a
  // name in another case are all passed over without an error.
  lcu.set_rune_pages(
      R"([{"id":5,"name":"Korvane Runes"},{"id":6,"name":"korvane runes"},{"id":7,"name":"Korvane Runes","current":true},)"
      R"({"id":-3,"name":"Korvane Runes"},{"id":3.0,"name":"Korvane Runes"},{"id":"8","name":"Korvane Runes"},)"
      R"({"name":"Korvane Runes"},{"id":9,"name":7},12,{"id":10,"name":"Other"}])");
  RunePage page{"Korvane Runes", 8100, 8300, {8112, 8126, 8138, 8135, 8345, 8347, 5008, 5008, 5011}, true};
  ASSERT_EQ(lcu_error(import_rune_page(connect(lcu), page)), "ok");
  // The old pages go first, in the order of the list, and the new one is created afterwards.
  EXPECT_EQ(request_lines(lcu), (std::vector<std::string>{"GET /lol-perks/v1/pages", "DELETE /lol-perks/v1/pages/5",
                                                          "DELETE /lol-perks/v1/pages/7", "POST /lol-perks/v1/pages"}));
  const auto post = lcu.server().requests().back();
  // Unlike an item set, a rune page is written in a fixed order that isn't alphabetical. The perk
  // ids keep their order, and 5008 stays in twice.
  EXPECT_EQ(post.body, R"({"name":"Korvane Runes","primaryStyleId":8100,"subStyleId":8300,)"
                       R"("selectedPerkIds":[8112,8126,8138,8135,8345,8347,5008,5008,5011],"current":true})");
  EXPECT_EQ(post.header("Content-Type"), "application/json");
  expect_authorised(lcu);
}

TEST(lcu_client, rune_page_failures) {
  const RunePage page{"Korvane Runes", 8000, 8200, {8005}, true};
  struct Case {
    const char* what;
    Reply list;
    Reply del;
    Reply create;
    const char* expected;
    size_t requests;
  };
  // Listing and deleting may fail without stopping the import; the creation alone decides the
  // result. Two requests are GET and POST, three include a DELETE. An object in place of the list
  // deletes nothing, even though it looks like page 5. A refused creation adds the answer's body
  // to the message, and a body that breaks off leaves nothing after the dash.
  const Case cases[] = {
      {"list 404: create anyway", Reply::json("{}", 404), Reply::text("", 204), Reply::json("{}"), "ok", 2},
      {"list is an object", Reply::json(R"({"id":5,"name":"Korvane Runes"})"), Reply::text("", 204), Reply::json("{}"),
       "ok", 2},
      {"list breaks off", Reply::broken_body("[{"), Reply::text("", 204), Reply::json("{}"), "ok", 2},
      {"delete refused: go on", Reply::json(R"([{"id":5,"name":"Korvane Runes"}])"), Reply::json("{}", 500),
       Reply::text("", 204), "ok", 3},
      {"create refused", Reply::json("[]"), Reply::text("", 204), Reply::json(R"({"message":"bad"})", 400),
       R"(Failed to connect: Failed to create rune page: 400 Bad Request - {"message":"bad"})", 2},
      {"create refused, body breaks off", Reply::json("[]"), Reply::text("", 204), Reply::broken_body("{", 400),
       "Failed to connect: Failed to create rune page: 400 Bad Request - ", 2},
  };
  for (const auto& c : cases) {
    FakeLeagueClient lcu;
    lcu.server().on("GET", "/lol-perks/v1/pages", c.list);
    // The deletion is set up in every case, so the request count shows whether it was called.
    lcu.server().on("DELETE", "/lol-perks/v1/pages/5", c.del);
    lcu.server().on("POST", "/lol-perks/v1/pages", c.create);
    EXPECT_EQ(lcu_error(import_rune_page(connect(lcu), page)), c.expected) << c.what;
    EXPECT_EQ(lcu.server().request_count(), c.requests) << c.what;
  }
}

TEST(lcu_client, match_history) {
  FakeLeagueClient lcu;
  const std::string stats =
      R"({"assists":9,"deaths":2,"goldEarned":12000,"item0":3020,"item1":0,"item2":3089,"item3":0,)"
      R"("item4":0,"item5":3157,"item6":3340,"kills":5,"totalDamageDealtToChampions":25000,"win":true})";
  // The fake returns two games although one is asked for. The first has no participants and is
  // skipped without using up the count, so the single result is game 4.
  lcu.set_match_history(
      R"({"accountId":1,"games":{"gameCount":2,"games":[)"
      R"({"gameCreation":1,"gameDuration":2,"gameId":3,"gameMode":"ARAM","participants":[]},)"
      R"({"gameCreation":1700000000000,"gameDuration":1800,"gameId":4,"gameMode":"CLASSIC","participants":[)"
      R"({"championId":103,"teamId":100,"stats":)" +
      stats + R"(},{"championId":222,"teamId":200,"stats":)" + stats + "}]}]}}");
  auto client = connect(lcu);
  auto m = get_match_history(client, 1);
  ASSERT_TRUE(m) << m.error().message();
  ASSERT_EQ(m->size(), 1u);
  EXPECT_EQ((*m)[0].gameId, 4);
  // Champion 103 on team 100 is the first participant and stands for the player, which makes
  // champion 222 on team 200 the one enemy.
  EXPECT_EQ((*m)[0].enemyTeam.size(), 1u);
  const auto reqs = lcu.server().requests();
  EXPECT_EQ(reqs.back().path, "/lol-match-history/v1/products/lol/current-summoner/matches");
  // A count of 1 is asked for as the range from 0 to 1.
  EXPECT_EQ(reqs.back().query, "begIndex=0&endIndex=1");
  expect_authorised(lcu);

  lcu.set_match_history(R"({"games":{"games":[]}})");
  // An empty history is a success with no entries, not an error.
  EXPECT_TRUE(get_match_history(client, 1)->empty());
  lcu.set_match_history("{}", 401);
  EXPECT_EQ(get_match_history(client, 1).error().message(),
            "Failed to connect: Match history request failed: 401 Unauthorized");
  lcu.set_match_history(R"({"games":{"games":[{"gameId":1}]}})");
  // Decoding errors begin with "Failed to connect" here, whereas the connection check words them
  // as "Request failed".
  EXPECT_EQ(get_match_history(client, 1).error().message(), "Failed to connect: error decoding response body");

  SilentPeer silent;
  TempDir dir;
  write_file(dir / "lockfile", "LeagueClient:1:" + std::to_string(silent.port()) + ":pw:https");
  Settings stalled = lcu.settings();
  stalled.lockfile_candidates = {dir / "lockfile"};
  // The limit keeps the test short, since this peer sends no answer to wait for.
  stalled.lcu_timeout_s = 0.3;
  auto stuck = build_lcu_client(stalled);
  ASSERT_TRUE(stuck);
  // The address in the error text includes the query, so the requested range shows up in it.
  EXPECT_EQ(get_match_history(*stuck, 1).error().message(),
            "Failed to connect: error sending request for url (https://127.0.0.1:" + std::to_string(silent.port()) +
                "/lol-match-history/v1/products/lol/current-summoner/matches?begIndex=0&endIndex=1)");
}
