/*
 * Runs the relay and the fake peers as child processes and checks them from outside: printed
 * lines, exit codes and HTTP answers on 127.0.0.1. Most relay tests build a Home, write its
 * settings file and start a Relay, whose constructor waits for the printed port; commands then go
 * as JSON through invoke(). One test also starts the core in this process and compares its replies
 * with the relay's. The settings test calls the settings reader directly as well, and the last
 * test drives the fake peers through their control port.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/core.hpp"
#include "app/process.hpp"
#include "common/json_writer.hpp"
#include "db/database.hpp"
#include "support/fake_https.hpp"
#include "support/fake_league.hpp"
#include "support/temp_dir.hpp"
#include "tools/relay_settings.hpp"

using namespace korvane;
using korvane::test::FakeHttpsServer;
using korvane::test::FakeLeagueClient;
using korvane::test::Process;
using korvane::test::Reply;
using korvane::test::TempDir;
using korvane::test::test_pki;
using korvane::test::write_file;
namespace fs = std::filesystem;

namespace {

// The counts matter: two entries in champion_tags and one in champion_scaling_factors give the "2
// champion tags, 1 scaling factors" that the start-up test expects, and the version gives its
// "v3.1".
constexpr const char* kModel =
    R"({"meta": {"version": "3.1", "patch": "14.24", "generated_at": "now",
        "champion_tags": {"238": ["Assassin"], "12": ["Tank", "Support"]}, "champion_scaling_factors": {"238": 1.2}}})";

// A temporary tree for one relay. The project folder sits at src/native, so the relay's `../ml`
// and `../data` lead to src/ml and src/data inside the tree. Declare it before the Relay that uses
// it, so that the tree outlives the process.
struct Home {
  TempDir dir;
  fs::path project = dir / "src/native";
  fs::path settings = dir / "settings.json";

  Home() {
    fs::create_directories(project);
    write_file(dir / "src/ml/recommendation_model_v3.json", kModel);
  }
  // The settings file, with extra members appended.
  void write_settings(const std::string& extra = "") const {
    std::string s = "{";
    auto member = [&](const char* k, const fs::path& v) {
      append_json_string(s, k);
      s += ":";
      append_json_string(s, v.string());
      s += ",";
    };
    member("data_dir", dir / "home/data");
    member("project_dir", project);
    member("resource_dir", dir / "bin");
    // `extra` has to begin with a comma, since it follows a complete member. It may name
    // lockfile_candidates a second time: the SIGTERM test does so and relies on the later list
    // replacing this empty one.
    s += "\"lockfile_candidates\":[]" + extra + "}";
    write_file(settings, s);
  }
};

// A started relay. Once the constructor returns, the port is known and invoke() can be called; if
// the relay ends without printing a port, the constructor throws with its error output.
struct Relay {
  Process process;
  int port = 0;
  explicit Relay(const Home& home) : process({KORVANE_RELAY_PATH, home.settings.string()}) {
    const std::string out = process.wait_for_output("{\"port\": ");
    const auto at = out.find("{\"port\": ");
    // The wait also ends when the child closes its streams, so the text may still be absent here.
    if (at == std::string::npos) throw std::runtime_error("relay did not start: " + process.err());
    // The searched text is 9 characters long, so the number starts at at + 9, and stoi stops at
    // the first character that is no digit: `{"port": 5123}` gives 5123.
    port = std::stoi(out.substr(at + 9));
  }
  // Makes a client for each call, so several threads can call it at once, as the SIGTERM test
  // does. The HTTP status is not looked at: failures of a command are told by `ok` in the body,
  // and only a missing answer throws.
  std::string invoke(const std::string& body) const {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(60, 0);
    auto res = c.Post("/invoke", body, "application/json");
    if (!res) throw std::runtime_error("no answer from the relay");
    return res->body;
  }
};

size_t count_path(const FakeHttpsServer& s, std::string_view path) {
  size_t n = 0;
  for (const auto& r : s.requests()) n += r.path == path;
  return n;
}

// Splits at newlines and drops what follows the last one: "a\nb" gives just "a", so a half-written
// line is not counted.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

}  // namespace

TEST(relay, normal_start_prints_in_order) {
  Home home;
  home.write_settings();
  // Keeps the `..` in the path, because the relay prints the path as joined and the comparison is
  // by text.
  const std::string model = (home.project / "../ml/recommendation_model_v3.json").string();
  {
    Relay relay(home);  // no adaptive model, no threat database
    const auto out = lines(relay.process.out());
    ASSERT_EQ(out.size(), 7u) << relay.process.out();
    EXPECT_EQ(out[0], "  v3.1 data loaded: 2 champion tags, 1 scaling factors");
    EXPECT_EQ(out[1], "ML model loaded from " + model);
    EXPECT_EQ(out[2], "  Legendary item filter: 0 items");
    EXPECT_EQ(out[3], "v3.1 data: 2 champion tags, 1 scaling factors");
    // Only the fixed start and end of this line are compared; the reason between them is left
    // open.
    EXPECT_EQ(out[4].find("Adaptive model not available: Failed to load model: "), 0u) << out[4];
    EXPECT_TRUE(out[4].ends_with(" (falling back to v2/v3 model)"));
    EXPECT_EQ(out[5].find("Threat recommender not available: "), 0u) << out[5];
    EXPECT_TRUE(out[5].ends_with(" (gold-differential recommendations disabled)"));
    EXPECT_EQ(out[6].find("{\"port\": "), 0u);

    const auto err = lines(relay.process.err());
    // Three lines are checked from the front and four from the back, hence at least 7.
    ASSERT_GE(err.size(), 7u) << relay.process.err();
    EXPECT_EQ(err[0], "Korvane starting...");
    EXPECT_EQ(err[1], std::string("Executable path: ") + KORVANE_RELAY_PATH);
    EXPECT_EQ(err[2], "Executable directory: " + fs::path(KORVANE_RELAY_PATH).parent_path().string());
    // Counted from the end because the number of lines in between is not fixed. With exactly 7
    // lines, n - 4 is 3, the line right after the first three.
    const size_t n = err.size();
    EXPECT_EQ(err[n - 4], "Database opened successfully");
    EXPECT_EQ(err[n - 3], "Looking for ML model at: " + model);
    EXPECT_EQ(err[n - 2], "Model file exists: true");
    EXPECT_EQ(err[n - 1], "ML model loaded successfully from " + model);

    EXPECT_EQ(relay.invoke(R"({"cmd":"check_threat_recommender_available"})"), R"({"ok":true,"value":false})");
    EXPECT_EQ(relay.invoke(R"({"cmd":"check_adaptive_model_available","args":{}})"), R"({"ok":true,"value":false})");
    relay.process.terminate();
    // 0 shows that the relay handles SIGTERM and leaves by itself; death by the signal would give
    // 128 + 15 = 143.
    EXPECT_EQ(relay.process.wait_exit(), 0);
  }
  {
    // With both optional parts present.
    fs::copy_file(fs::path(KORVANE_TEST_MODELS_DIR) / "item_cost.onnx", home.dir / "src/ml/adaptive_model.onnx");
    // An empty file is enough for the recommender to count as loaded. Both files must be in place
    // before the relay starts, since it looks for them during start-up.
    write_file(home.dir / "src/data/threat_stats.db", "");
    Relay relay(home);
    const auto out = lines(relay.process.out());
    ASSERT_EQ(out.size(), 7u) << relay.process.out();
    EXPECT_EQ(out[4], "Adaptive ML model loaded from " + (home.project / "../ml/adaptive_model.onnx").string());
    EXPECT_EQ(out[5], "Threat recommender loaded from " + (home.project / "../data/threat_stats.db").string());
    EXPECT_EQ(relay.invoke(R"({"cmd":"check_threat_recommender_available"})"), R"({"ok":true,"value":true})");
    EXPECT_EQ(relay.invoke(R"({"cmd":"check_adaptive_model_available"})"), R"({"ok":true,"value":true})");
  }
}

TEST(relay, fatal_start_up_errors_exit_101) {
  {
    Home home;
    fs::remove(home.dir / "src/ml/recommendation_model_v3.json");
    home.write_settings();
    Process p({KORVANE_RELAY_PATH, home.settings.string()});
    // Waiting for the exit first makes the texts read below complete, since wait_exit() also waits
    // for both streams to end.
    EXPECT_EQ(p.wait_exit(), 101);
    const std::string model = (home.project / "../ml/recommendation_model_v3.json").string();
    EXPECT_NE(p.err().find("Model file exists: false\nERROR: Failed to load ML model from " + model + "\n\nError: "),
              std::string::npos)
        << p.err();
    // Without a port line on standard output, a caller waiting for one can tell that the start
    // failed.
    EXPECT_EQ(p.out(), "");
  }
  {
    Home home;
    // A plain file at this path keeps the data folder from being created, so the database cannot
    // be opened.
    write_file(home.dir / "home/data", "a file where the data folder belongs");
    home.write_settings();
    Process p({KORVANE_RELAY_PATH, home.settings.string()});
    EXPECT_EQ(p.wait_exit(), 101);
    EXPECT_NE(p.err().find("\nERROR: Failed to open database: Database error: "), std::string::npos) << p.err();
    // The database is opened before the model is looked for, so this failure must end the start
    // before that message.
    EXPECT_EQ(p.err().find("Looking for ML model"), std::string::npos);
  }
}

TEST(relay, sigterm_ends_the_run_at_once_whatever_waits_or_runs) {
  using namespace std::chrono;
  FakeLeagueClient lcu;
  lcu.set_summoner(42, "Rookie");
  FakeHttpsServer community;
  // This download never finishes by itself, so the sync that asks for it is still running when the
  // signal comes.
  community.on("GET", "/riot/lol/resources/latest/en-US/items.json", Reply::hang());
  Home home;
  // One root certificate serves both fake peers: it is named below for the League client and for
  // the public services.
  write_file(home.dir / "root.pem", test_pki().root_pem);
  write_file(home.dir / "bin/passive_mappings.json", R"({"items":{}})");
  // The real time limits: League client 30 s, community items 120 s.
  std::string extra = ",\"lockfile_candidates\":[";
  append_json_string(extra, lcu.lockfile().string());
  extra += "],\"lcu_root_pem\":";
  append_json_string(extra, (home.dir / "root.pem").string());
  extra += ",\"public_root_pem\":";
  append_json_string(extra, (home.dir / "root.pem").string());
  extra += ",\"community_base\":";
  append_json_string(extra, community.base_url());
  home.write_settings(extra);
  Relay relay(home);
  ASSERT_EQ(relay.invoke(R"({"cmd":"connect_to_lcu"})"),
            R"({"ok":true,"value":{"connected":true,"summoner_name":"Rookie","error":null}})");
  // Set only after the connection has succeeded, so that the stall hits the later champion calls
  // and not the set-up.
  lcu.server().on("GET", "/lol-champ-select/v1/session", Reply::hang());

  // Declared after the relay, so it is destroyed first. Futures from std::async block in their
  // destructor until the thread is done, which keeps `relay` alive for every call even when an
  // ASSERT leaves the test early.
  std::vector<std::future<std::string>> calls;
  auto call = [&](const char* body) {
    calls.push_back(std::async(std::launch::async, [&relay, body]() -> std::string {
      try {
        return relay.invoke(body);
      } catch (const std::exception&) {
        return "";  // the relay went before answering
      }
    }));
  };
  call(R"({"cmd":"sync_items_meraki"})");  // holds the catalogue across its download
  while (community.request_count() == 0) std::this_thread::sleep_for(milliseconds(10));
  call(R"({"cmd":"sync_items"})");
  call(R"({"cmd":"get_all_items"})");
  for (int i = 0; i < 5; ++i) call(R"({"cmd":"get_current_champion"})");  // one runs, the rest queue
  while (count_path(lcu.server(), "/lol-champ-select/v1/session") == 0) std::this_thread::sleep_for(milliseconds(10));
  std::this_thread::sleep_for(milliseconds(300));  // the queued calls reach the core

  const auto asked = steady_clock::now();
  relay.process.terminate();
  EXPECT_EQ(relay.process.wait_exit(), 0);
  const auto took = duration_cast<milliseconds>(steady_clock::now() - asked);
  // The stalled peers' own limits are 30 s and 120 s; the bound leaves room for a busy machine.
  EXPECT_LT(took, seconds(10));
  RecordProperty("exit_ms", static_cast<int>(took.count()));
  size_t cancelled = 0;
  for (auto& c : calls) {
    // Checked before get(), which would otherwise block without limit on a call that never ends.
    ASSERT_EQ(c.wait_for(seconds(10)), std::future_status::ready);
    // A call whose connection broke returns an empty string and is not counted.
    cancelled += c.get().find("cancelled: the program is closing") != std::string::npos;
  }
  // Eight calls are open, but how many get their answer out before the process ends depends on
  // timing, so just one is required.
  EXPECT_GE(cancelled, 1u);
  // Nothing was written: the catalogue opens and is empty.
  auto db = open_item_db_at(home.dir / "home/data/data.db");
  ASSERT_TRUE(db);
  // The fallback of 99 keeps a failed count from passing as an empty catalogue.
  EXPECT_EQ(count_items(*db).value_or(99), 0u);
}

// Sends each command both to a core in this process and to the relay, both started from the same
// settings file, and expects the same text byte for byte.
TEST(relay, answers_as_the_dispatcher_does) {
  Home home;
  home.write_settings();
  Relay relay(home);

  auto config = tools::read_relay_config(home.settings);
  ASSERT_TRUE(config) << config.error();
  // Captured and thrown away, so the core's start-up lines stay out of the test's own output.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto core = start_core(config->settings);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(core);

  // Besides plain calls, the rows hold inputs where the two ways could drift apart: a number
  // written as 1e3, a repeated key, 18446744073709551616 (2^64, one more than an unsigned 64-bit
  // integer holds), a command in capitals, enemies as an object and as an array, and a non-ASCII
  // string.
  const std::pair<const char*, const char*> calls[] = {
      {"get_data_status", "{}"},
      {"get_item", R"({"itemId": 3087})"},
      {"get_item", R"({"itemId": 1e3})"},
      {"get_item", R"({"itemId": 1, "itemId": "x"})"},
      {"get_item", R"( { "itemId" : 18446744073709551616 } )"},
      {"GET_ITEM", "{}"},
      {"get_threat_analysis",
       R"({"enemies": [{"championId": 238, "championName": "Zed", "position": "MIDDLE", "kills": 8, "deaths": 1,)"
       R"( "assists": 2, "estimatedGold": 9000, "items": [6691, 6693]}, [12, "Alistar", "UTILITY", 0, 4, 4, 5000, []]]})"},
      {"get_threat_recommendation", R"({"role": "TOP", "enemyChampionId": 157, "goldDiff": 0})"},
      {"get_ml_recommendation", R"({"championId": 238, "role": "MIDDLE", "enemies": ["Ahri"], "currentItems": []})"},
      {"test_engine", "{\"x\": \"caf\xc3\xa9\"}"},
  };
  for (const auto& [cmd, args] : calls) {
    // The promise turns the callback's reply into a value the loop can wait for, whichever thread
    // delivers it.
    std::promise<CommandReply> p;
    (*core)->dispatch(cmd, *parse_json(args), [&](CommandReply r) { p.set_value(std::move(r)); });
    const CommandReply direct = p.get_future().get();
    // On success the text is already JSON and goes in as it is; an error is plain text and has to
    // be quoted and escaped.
    std::string expected = direct.ok ? "{\"ok\":true,\"value\":" + direct.text : "{\"ok\":false,\"error\":";
    if (!direct.ok) append_json_string(expected, direct.text);
    expected += "}";
    std::string body = "{\"cmd\":";
    append_json_string(body, cmd);
    // The arguments are pasted in as written, not parsed and written again, so spellings such as
    // 1e3 and repeated keys reach the relay unchanged.
    body += ",\"args\":" + std::string(args) + "}";
    EXPECT_EQ(relay.invoke(body), expected) << cmd << " " << args;
  }
}

// The bridge's own message rules and reply envelope: the texts the page gets.
TEST(relay, reads_and_answers_as_the_bridge_does) {
  Home home;
  home.write_settings();
  Relay relay(home);
  // 200 nested arrays are well formed but deeper than the parser accepts.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // The bodies are std::string because one holds a NUL byte, at which a C string would end. That
  // byte is refused even though it follows a complete object, whereas a leading UTF-8 byte order
  // mark is accepted. In the last row `args` appears twice and the later null counts, so the error
  // is a missing key and not a wrong type.
  const std::pair<std::string, std::string> rows[] = {
      {"[1]", R"({"ok":false,"error":"invalid bridge message: not a JSON object"})"},
      {R"({"cmd": 1})", R"({"ok":false,"error":"invalid bridge message: `cmd` is not a string"})"},
      {std::string(R"({"cmd":"get_item","args":{"itemId":1}})") + '\0' + "x",
       R"({"ok":false,"error":"invalid bridge message: contains a NUL byte"})"},
      {R"({"cmd":"get_item","args":)" + deep + "}",
       R"({"ok":false,"error":"invalid args for command `get_item`: recursion limit exceeded"})"},
      {"\xEF\xBB\xBF{\"cmd\":\"check_threat_recommender_available\"}", R"({"ok":true,"value":false})"},
      {R"({"cmd":"get_item","args":{"itemId":"x"},"args":null})",
       R"({"ok":false,"error":"invalid args `itemId` for command `get_item`: command get_item missing required key )"
       R"(itemId"})"},
  };
  for (const auto& [body, answer] : rows) EXPECT_EQ(relay.invoke(body), answer) << body.substr(0, 60);
}

TEST(relay, settings_file) {
  TempDir dir;
  write_file(dir / "root.pem", "PEM");
  write_file(dir / "s.json", R"({"static_data_base": "https://127.0.0.1:1", "lcu_root_pem": ")" +
                                 (dir / "root.pem").string() +
                                 R"(", "live_port": 3001, "lockfile_candidates": ["/a", "/b"], "live_timeout_s": 0.5,)"
                                 R"( "live_connect_timeout_s": 0.25})");
  auto c = tools::read_relay_config(dir / "s.json");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->settings.static_data_base, "https://127.0.0.1:1");
  // The settings file gives a path, but the loaded setting holds the content of that file.
  EXPECT_EQ(c->settings.lcu_root_pem, "PEM");
  EXPECT_EQ(c->settings.live_port, 3001);
  EXPECT_EQ(c->settings.lockfile_candidates, (std::vector<fs::path>{"/a", "/b"}));
  EXPECT_EQ(c->settings.live_timeout_s, 0.5);
  EXPECT_EQ(c->settings.live_connect_timeout_s, 0.25);
  EXPECT_EQ(c->settings.community_base, default_settings().community_base);  // left out: the default
  // The file names no port, which leaves 0; the relay prints the port it really uses, and Relay
  // reads it from there.
  EXPECT_EQ(c->port, 0);

  write_file(dir / "bad.json", R"({"live_port": "x"})");
  EXPECT_FALSE(tools::read_relay_config(dir / "bad.json"));
  // A connect limit must be above 0: libcurl takes 0 as its own default, and a total of 0 as none.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"lcu_connect_timeout_s": 0})", "lcu_connect_timeout_s: not above 0"},
      {R"({"live_connect_timeout_s": -1, "live_timeout_s": 5})", "live_connect_timeout_s: not above 0"},
      {R"({"static_data_connect_timeout_s": 0, "static_data_timeout_s": 0})",
       "static_data_connect_timeout_s: not above 0"},
      {R"({"community_connect_timeout_s": -0.5})", "community_connect_timeout_s: not above 0"},
  };
  // Each pass overwrites bad.json, and the last row's text stays in it for the relay started
  // below.
  for (const auto& [text, problem] : refused) {
    write_file(dir / "bad.json", text);
    auto r = tools::read_relay_config(dir / "bad.json");
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error(), (dir / "bad.json").string() + ": " + problem);
  }
  Process relay({KORVANE_RELAY_PATH, (dir / "bad.json").string()});
  // Bad settings end the run with 2, apart from the 101 of a failed start, and with the same
  // message that the reader returned for the last row.
  EXPECT_EQ(relay.wait_exit(), 2);
  EXPECT_EQ(relay.err(), (dir / "bad.json").string() + ": community_connect_timeout_s: not above 0\n");
  EXPECT_EQ(relay.out(), "");
  // The brackets inside strings must not count as nesting: neither "]" in `a` nor "}" in `args`
  // ends its value early. The result is the member's source text without the space around it.
  EXPECT_EQ(tools::raw_member(R"({"a": [1, {"b": "]"}], "args" : {"x": "}"} })", "args"), R"({"x": "}"})");
  // Of two members with the same name the later one wins, as in the bridge test's repeated `args`.
  EXPECT_EQ(tools::raw_member(R"({"args": 1e3, "args": null})", "args"), "null");
}

TEST(fake_peers, scripted_answers_and_recorded_requests) {
  Process peers({KORVANE_FAKE_PEERS_PATH});
  // Waits for the closing brace and newline, so the JSON line is complete before it is parsed. The
  // result is all output so far, which is why only the first line is used.
  const std::string line = peers.wait_for_output("}\n");
  auto info = parse_json(line.substr(0, line.find('\n')));
  ASSERT_TRUE(info) << line;
  // A missing member gives an empty string, which then fails the check on the value.
  auto text = [&](const char* k) { return info->find(k) ? std::string(info->find(k)->str()) : std::string(); };
  const std::string control = text("control");
  ASSERT_EQ(control.find("http://127.0.0.1:"), 0u);
  httplib::Client ctl("127.0.0.1", std::stoi(control.substr(17)));

  auto scripted = ctl.Post("/script",
                           R"({"peer": "static", "method": "GET", "path": "/api/versions.json",)"
                           R"( "replies": [{"json": ["15.1.1", "15.0.1"]}, {"status": 503, "text": "down"}]})",
                           "application/json");
  ASSERT_TRUE(scripted);
  EXPECT_EQ(scripted->status, 200) << scripted->body;
  // A script for an unknown peer is refused with 400.
  EXPECT_EQ(ctl.Post("/script", R"({"peer": "nobody", "path": "/", "replies": [{}]})", "application/json")->status,
            400);

  // A client that trusts the printed CA reaches the peer.
  std::ifstream ca(text("ca"));
  const std::string ca_pem((std::istreambuf_iterator<char>(ca)), std::istreambuf_iterator<char>());
  const std::string base = text("static_data_base");
  // The last colon is the one before the port; the first belongs to the scheme.
  const int port = std::stoi(base.substr(base.rfind(':') + 1));
  httplib::SSLClient peer("127.0.0.1", port);
  X509_STORE* store = X509_STORE_new();
  // The BIO reads straight from ca_pem without copying, so the string must live until the
  // certificate is parsed.
  BIO* bio = BIO_new_mem_buf(ca_pem.data(), static_cast<int>(ca_pem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  // The store takes its own reference, so the certificate can be freed right after. The store
  // itself passes to the client below and is not freed here.
  X509_STORE_add_cert(store, cert);
  X509_free(cert);
  BIO_free(bio);
  peer.set_ca_cert_store(store);
  peer.enable_server_certificate_verification(true);
  auto first = peer.Get("/api/versions.json");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->body, R"(["15.1.1", "15.0.1"])");
  // The query plays no part in matching the path, so this request takes the second scripted reply,
  // the 503.
  auto second = peer.Get("/api/versions.json?x=1");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 503);

  auto recorded = ctl.Get("/requests?peer=static");
  ASSERT_TRUE(recorded);
  // Requests are listed in the order they came, with the query split from the path.
  EXPECT_EQ(recorded->body, R"([{"method":"GET","path":"/api/versions.json","query":"","body":""},)"
                            R"({"method":"GET","path":"/api/versions.json","query":"x=1","body":""}])");

  // The lockfile names the League client's port, and can be taken away.
  std::ifstream lock(text("lockfile"));
  std::string lockfile;
  std::getline(lock, lockfile);
  // The colons on both sides make this match the whole field: port 808 would not be found in
  // ":8080:".
  EXPECT_NE(lockfile.find(":" + std::to_string(static_cast<int>(info->find("lcu_port")->as_int())) + ":"),
            std::string::npos);
  ASSERT_TRUE(ctl.Post("/lockfile", R"({"present": false})", "application/json"));
  // Checked at once, so the file must be gone before the control port answers.
  EXPECT_FALSE(fs::exists(text("lockfile")));

  peers.terminate();
  EXPECT_EQ(peers.wait_exit(), 0);
}
