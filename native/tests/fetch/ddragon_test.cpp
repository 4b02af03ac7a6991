/*
 * Checks how the static-data JSON is turned into records, how champion keys become an id map, and
 * how DdragonClient fetches over HTTPS. The record tests feed literal or fixture text straight to
 * the parser, while the client tests run against a local fake server that also records the
 * requests it receives. A client looks up the version first, keeps it in its version member, and
 * builds the champion-file address from it, whereas an item fetch is given its version by the
 * caller and leaves that member alone. Failures are compared by their exact message, so wording is
 * part of what these tests fix.
 */
#include <gtest/gtest.h>

#include "fetch/ddragon/ddragon_client.hpp"
#include "fetch/ddragon/ddragon_convert.hpp"
#include "support/fake_https.hpp"
#include "support/fixture.hpp"

namespace korvane {
namespace {

using test::FakeHttpsServer;
using test::fixture;
using test::Reply;

// The client must be given both the server's address and the root certificate of the test PKI,
// since the fake server speaks HTTPS and the handshake would fail without that root. The timeout
// is a parameter so that a test with a hanging reply can shorten it from 10 seconds to 0.3.
Settings settings_for(const FakeHttpsServer& srv, double timeout_s = 10) {
  Settings s;
  s.static_data_base = srv.base_url();
  s.public_root_pem = test::test_pki().root_pem;
  s.static_data_timeout_s = timeout_s;
  return s;
}

// A DdragonItem object with `extra` members added.
std::string item_json(const std::string& extra = "") {
  // The raw string stops after the brace that closes gold, and the last brace closes the item, so
  // a non-empty `extra` has to begin with a comma. Because it is pasted in as text, it can also
  // repeat a member that is already there, which the duplicate-name case relies on.
  return R"({"name":"N","description":"D","gold":{"base":1,"total":2,"sell":3,"purchasable":true})" + extra + "}";
}

// Takes raw members rather than a built object, so a test can write the same item id twice or
// leave a record malformed.
ReadResult<DdragonItemResponse> read_items(const std::string& data_members) {
  return parse_json_as<DdragonItemResponse>(R"({"data":{)" + data_members + "}}");
}

TEST(ddragon_records, ItemFileFixtureReadsEveryField) {
  auto r = parse_json_as<DdragonItemResponse>(fixture("ddragon/item.json"));
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->data.size(), 5u);
  const DdragonItem& greaves = r->data.at("3006");
  EXPECT_EQ(greaves.name, "Berserker's Greaves");
  EXPECT_EQ(greaves.plaintext, "Enhances Move Speed and Attack Speed");
  ASSERT_TRUE(greaves.image);
  EXPECT_EQ(greaves.image->full, "3006.png");
  EXPECT_EQ(greaves.gold.total, 1100);
  EXPECT_EQ(greaves.gold.sell, 770);
  // Both 0.25 and 45.0 are exact in binary, so plain equality is enough here.
  EXPECT_EQ(greaves.stats.at("PercentAttackSpeedMod"), 0.25);
  EXPECT_EQ(greaves.stats.at("FlatMovementSpeedMod"), 45.0);
  // The repeated 1042 has to survive: the list keeps duplicates and their order, as an item can
  // need the same component twice.
  EXPECT_EQ(greaves.from, (std::vector<std::string>{"1001", "1042", "1042"}));
  // A map entry that says false is still stored, so it differs from a map id that is missing, for
  // which at() would throw.
  EXPECT_EQ(greaves.maps.at("22"), false);
  EXPECT_FALSE(greaves.requiredChampion);
  EXPECT_EQ(r->data.at("3599").requiredChampion, "Kalista");
}

// Optional members accept null, while a member that merely has a default, such as plaintext, stats
// or tags, may be absent but not null. Names match by exact case, so "Name":5 is skipped as
// unknown and its type does not matter. Integers must be written as integers: 3e3 equals 3000 and
// is still refused, and 2147483648 is one past the 32-bit maximum. A record may also be an array
// in member order: an item needs its first five elements and allows at most twelve, so four and
// thirteen both fail.
TEST(ddragon_records, ItemRulesThatPassAndFail) {
  struct Case {
    const char* what;
    std::string data;
    bool ok;
  } cases[] = {
      {"image null", R"("1":)" + item_json(R"(,"image":null)"), true},
      {"plaintext null", R"("1":)" + item_json(R"(,"plaintext":null)"), false},
      {"stats integer", R"("1":)" + item_json(R"(,"stats":{"FlatArmorMod":20})"), true},
      {"stats null", R"("1":)" + item_json(R"(,"stats":null)"), false},
      {"maps number", R"("1":)" + item_json(R"(,"maps":{"11":1})"), false},
      {"name twice", R"("1":)" + item_json(R"(,"name":"again")"), false},
      {"Name in other case", R"("1":)" + item_json(R"(,"Name":5)"), true},
      {"unknown keys at every level", R"("1":)" + item_json(R"(,"colloq":";","depth":2,"x":{"y":[null]})"), true},
      {"requiredChampion null", R"("1":)" + item_json(R"(,"requiredChampion":null,"requiredAlly":null)"), true},
      {"from with a number", R"("1":)" + item_json(R"(,"from":[1001])"), false},
      {"tags null", R"("1":)" + item_json(R"(,"tags":null)"), false},
      {"no gold", R"("1":{"name":"N","description":"D"})", false},
      {"no description", R"("1":{"name":"N","gold":{"base":1,"total":2,"sell":3,"purchasable":true}})", false},
      {"gold total fraction",
       R"("1":{"name":"N","description":"D","gold":{"base":1,"total":3000.5,"sell":3,"purchasable":true}})", false},
      {"gold total exponent",
       R"("1":{"name":"N","description":"D","gold":{"base":1,"total":3e3,"sell":3,"purchasable":true}})", false},
      {"gold beyond i32",
       R"("1":{"name":"N","description":"D","gold":{"base":1,"total":2147483648,"sell":3,"purchasable":true}})", false},
      {"gold without sell", R"("1":{"name":"N","description":"D","gold":{"base":1,"total":2,"purchasable":true}})",
       false},
      {"gold as array", R"("1":{"name":"N","description":"D","gold":[1,2,3,true]})", true},
      {"gold array too short", R"("1":{"name":"N","description":"D","gold":[1,2,3]})", false},
      {"gold extra key",
       R"("1":{"name":"N","description":"D","gold":{"base":1,"total":2,"sell":3,"purchasable":true,"q":1}})", true},
      {"image array", R"("1":)" + item_json(R"(,"image":["1.png"])"), true},
      {"image without full", R"("1":)" + item_json(R"(,"image":{"sprite":"x"})"), false},
      {"item array of five", R"("1":["N","D","",null,[1,2,3,true]])", true},
      {"item array of twelve", R"("1":["N","D","",null,[1,2,3,true],{},[],[],[],{},null,null])", true},
      {"item array of four", R"("1":["N","D","",null])", false},
      {"item array of thirteen", R"("1":["N","D","",null,[1,2,3,true],{},[],[],[],{},null,null,1])", false},
      {"one bad item among good ones", R"("1":)" + item_json() + R"(,"2":{"name":"N"})", false},
  };
  for (const auto& c : cases) {
    auto r = read_items(c.data);
    // The error text is read when the parse failed, since a successful result holds no error to
    // print.
    EXPECT_EQ(r.has_value(), c.ok) << c.what << (r ? "" : ": " + r.error());
  }
}

// Repeating a key is treated differently by level: a repeated member inside a record is an error,
// but a repeated key in a map such as data replaces the earlier entry.
TEST(ddragon_records, ShortArrayTakesDefaultsAndLaterMapEntryWins) {
  // Item 7 appears first as an array and then as an object. The second replaces the first as a
  // whole, so one entry is left and its tags are those of the object.
  auto r = read_items(R"("7":["Seven","D7","p",["7.png"],[1,2,3,false],{"FlatArmorMod":5}],"7":)" +
                      item_json(R"(,"tags":["Late"])"));
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->data.size(), 1u);
  EXPECT_EQ(r->data.at("7").tags, std::vector<std::string>{"Late"});
  // The same array alone has six elements, ending with stats. Tags, maps and requiredAlly come
  // after that point and so keep their empty defaults.
  auto a = read_items(R"("7":["Seven","D7","p",["7.png"],[1,2,3,false],{"FlatArmorMod":5}])");
  ASSERT_TRUE(a) << a.error();
  const DdragonItem& it = a->data.at("7");
  EXPECT_EQ(it.image->full, "7.png");
  EXPECT_EQ(it.stats.at("FlatArmorMod"), 5.0);
  EXPECT_TRUE(it.tags.empty());
  EXPECT_TRUE(it.maps.empty());
  EXPECT_FALSE(it.requiredAlly);
}

// The numeric id arrives as text in key, while the map is keyed by the static id, which can differ
// from the display name: MonkeyKing is shown as Wukong.
TEST(ddragon_records, ChampionKeyIsTextAndNameIsRead) {
  auto r = parse_json_as<DdragonChampionResponse>(fixture("ddragon/champion.json"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->data.at("MonkeyKing").key, "62");
  EXPECT_EQ(r->data.at("MonkeyKing").name, "Wukong");
  // The key must be a string, so 266 without quotes fails. The array form holds the key alone,
  // which is why a second element is refused. A name of any JSON type is accepted, yet writing
  // name twice still fails, because the duplicate check does not depend on the value. The data
  // member is required, though it may be empty, and the outer document can itself be an array with
  // data as its first element.
  struct Case {
    const char* doc;
    bool ok;
  } cases[] = {
      {R"({"data":{"Aatrox":{"key":266}}})", false},
      {R"({"data":{"Aatrox":{"key":"266"}}})", true},
      {R"({"data":{"Aatrox":["266"]}})", true},
      {R"({"data":{"Aatrox":["266","Aatrox"]}})", false},
      {R"({"data":{"Aatrox":[]}})", false},
      {R"({"data":{"Aatrox":{"key":"266","key":"1"}}})", false},
      {R"({"data":{"Aatrox":{"name":"Aatrox"}}})", false},
      {R"({"data":{"Aatrox":{"key":"266","name":null}}})", true},
      {R"({"data":{"Aatrox":{"key":"266","name":5}}})", true},
      {R"({"data":{"Aatrox":{"key":"266","name":{"en":"Aatrox"}}}})", true},
      {R"({"data":{"Aatrox":{"key":"266","name":"a","name":5}}})", false},
      {R"({"type":"champion","data":{}})", true},
      {R"({"type":"champion"})", false},
      {R"([{}])", true},
  };
  for (const auto& c : cases) {
    auto x = parse_json_as<DdragonChampionResponse>(c.doc);
    EXPECT_EQ(x.has_value(), c.ok) << c.doc << (x ? "" : ": " + x.error());
  }
  // A display name of another type reads as none; the file and its ids still read.
  auto odd = parse_json_as<DdragonChampionResponse>(
      R"({"data":{"Aatrox":{"key":"266","name":5},"Ahri":{"key":"103","name":"Ahri"}}})");
  ASSERT_TRUE(odd) << odd.error();
  EXPECT_FALSE(odd->data.at("Aatrox").name);
  // Aatrox has no usable display name, so it contributes its static id alone, and Ahri's display
  // name equals its static id, which leaves two entries in total.
  EXPECT_EQ(build_champion_id_map(odd->data), (ChampionIdMap{{"Aatrox", 266}, {"Ahri", 103}}));
}

// A key is a signed 32-bit decimal with an optional sign and leading zeros. An entry whose key
// does not parse is dropped without failing the whole map.
TEST(champion_id_map, KeyRulesAndDisplayNames) {
  std::map<std::string, DdragonChampion> data = {
      {"Aatrox", {"266", "Aatrox"}},
      {"Plus", {"+7", std::nullopt}},
      {"Zeros", {"007", std::nullopt}},
      {"Neg", {"-1", std::nullopt}},
      {"Max", {"2147483647", std::nullopt}},
      {"Empty", {"", "Shown"}},
      {"Plus2", {"+", std::nullopt}},
      {"Space", {" 7", std::nullopt}},
      {"Letter", {"7a", std::nullopt}},
      {"Big", {"2147483648", std::nullopt}},
      {"MonkeyKing", {"62", "Wukong"}},
      {"Kaisa", {"145", "Kai'Sa"}},
      // A display name that is another champion's static id never replaces it.
      {"Fake", {"9", "Aatrox"}},
  };
  // The entry named Empty has an unreadable key, so neither it nor its display name Shown appears.
  // MonkeyKing and Kaisa each give two names for one id. Fake is displayed as Aatrox, but Aatrox
  // stays at 266 and Fake adds just its own static id with 9. Zeros and Plus may share 7, since
  // ids need not be unique.
  ChampionIdMap want = {{"Aatrox", 266},    {"Plus", 7},    {"Zeros", 7},   {"Neg", -1},     {"Max", 2147483647},
                        {"MonkeyKing", 62}, {"Wukong", 62}, {"Kaisa", 145}, {"Kai'Sa", 145}, {"Fake", 9}};
  EXPECT_EQ(build_champion_id_map(data), want);
}

TEST(ddragon_client, VersionIsFetchedOnceAndCached) {
  FakeHttpsServer srv;
  srv.on("GET", "/api/versions.json", Reply::json(fixture("ddragon/versions.json")));
  DdragonClient c(settings_for(srv));
  auto v = get_latest_version(c);
  ASSERT_TRUE(v) << v.error().message();
  EXPECT_EQ(*v, "15.1.1");
  // The second call has to be answered from the client's stored version, which the request count
  // of one below confirms.
  EXPECT_EQ(*get_latest_version(c), "15.1.1");
  EXPECT_EQ(srv.request_count(), 1u);
  auto req = srv.requests()[0];
  EXPECT_EQ(req.method, "GET");
  EXPECT_EQ(req.query, "");
  EXPECT_EQ(req.body, "");
}

// An empty version list is not an error: the client falls back to 14.24.1 and stores it like a
// fetched version. The champion file is registered under that version alone, so the lookup
// succeeds if the fallback really reaches the address.
TEST(ddragon_client, EmptyListGivesTheFallbackUsedByLaterRequests) {
  FakeHttpsServer srv;
  srv.on("GET", "/api/versions.json", Reply::json("[]"));
  srv.on("GET", "/cdn/14.24.1/data/en_US/champion.json", Reply::json(fixture("ddragon/champion.json")));
  DdragonClient c(settings_for(srv));
  auto m = get_champion_id_map(c);
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->at("MonkeyKing"), 62);
  EXPECT_EQ(m->at("Wukong"), 62);
  EXPECT_EQ(c.version, "14.24.1");
  // Asking again returns the stored fallback without another request, so the server has seen two
  // requests in all: the version list, then the champion file.
  EXPECT_EQ(*get_latest_version(c), "14.24.1");
  auto reqs = srv.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].path, "/cdn/14.24.1/data/en_US/champion.json");
}

// A failed read must leave the version unset. If it stored anything, including the fallback, later
// calls would stop asking the server and the client could not recover.
TEST(ddragon_client, BodiesThatAreNotTheDocumentFailAndAreRetriedLater) {
  FakeHttpsServer srv;
  DdragonClient c(settings_for(srv));
  struct Case {
    const char* what;
    Reply reply;
  } cases[] = {
      {"object", Reply::json(R"({"v":"15.1.1"})")},
      {"number inside", Reply::json(R"(["15.1.1", 15])")},
      {"html 404", Reply::text("<html>Not Found</html>", 404, "text/html")},
      {"trailing text", Reply::json(R"(["15.1.1"] x)")},
  };
  for (const auto& cs : cases) {
    // Registering the same path again replaces the reply, so one client meets each bad body in
    // turn and then a good one.
    srv.on("GET", "/api/versions.json", cs.reply);
    auto v = get_latest_version(c);
    ASSERT_FALSE(v) << cs.what;
    EXPECT_EQ(v.error().message(), "HTTP request failed: error decoding response body") << cs.what;
    EXPECT_FALSE(c.version) << cs.what;
  }
  srv.on("GET", "/api/versions.json", Reply::json(R"(["15.2.1"])", 404));
  EXPECT_EQ(*get_latest_version(c), "15.2.1");  // any status; the body decides
  // Four failed attempts and one success make five requests, so no failure was cached and none was
  // retried within a call.
  EXPECT_EQ(srv.request_count(), 5u);
}

// The good body is sent with status 500 to show that item files, like the version list, are judged
// by whether the body parses.
TEST(ddragon_client, ItemFileOfAVersion) {
  FakeHttpsServer srv;
  srv.on("GET", "/cdn/15.1.1/data/en_US/item.json", Reply::json(fixture("ddragon/item.json"), 500));
  DdragonClient c(settings_for(srv));
  auto items = fetch_ddragon_items(c, "15.1.1");
  ASSERT_TRUE(items) << items.error().message();
  EXPECT_EQ(items->data.size(), 5u);
  EXPECT_FALSE(c.version);  // neither read nor written
  // The converter gets the version and base address as well as the record, because the icon
  // address is put together from them.
  Item potion = convert_ddragon_item(2003, items->data.at("2003"), "15.1.1", c.base());
  EXPECT_EQ(potion.category, ItemCategory::Consumable);
  EXPECT_EQ(potion.icon, srv.url("/cdn/15.1.1/img/item/2003.png"));
  Item reminder = convert_ddragon_item(3033, items->data.at("3033"), "15.1.1", c.base());
  EXPECT_EQ(reminder.category, ItemCategory::Legendary);
  EXPECT_EQ(reminder.passives.bits, PassiveFlags::ANTI_HEAL);
  EXPECT_TRUE(reminder.available_on_sr);

  // Item 1 is complete but item 2 has no gold, and that one record makes the whole file fail. The
  // caller gets the decoding error and no partial list.
  srv.on("GET", "/cdn/15.1.1/data/en_US/item.json",
         Reply::json(R"({"data":{"1":)" + item_json() + R"(,"2":{"name":"N","description":"D"}}})"));
  auto bad = fetch_ddragon_items(c, "15.1.1");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "HTTP request failed: error decoding response body");
}

// Covers three points of failure: the TLS handshake, waiting for a reply, and reading the body.
// The first two share the send message; a body that breaks off partway has its own text.
TEST(ddragon_client, TransportFailuresAreHttpErrorsWithTheSendText) {
  // This server's certificate does not chain to the root that settings_for supplies, so the
  // request fails during the handshake and no reply needs registering.
  FakeHttpsServer untrusted(test::CertKind::Untrusted);
  DdragonClient a(settings_for(untrusted));
  auto v = get_latest_version(a);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().kind, SyncError::Kind::Http);
  EXPECT_EQ(v.error().message(),
            "HTTP request failed: error sending request for url (" + untrusted.url("/api/versions.json") + ")");
  // No champion-file request after the version failed.
  auto m = get_champion_id_map(a);
  // The champion lookup passes on the version error unchanged, so the message names the versions
  // address and not a champion file.
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().message(), v.error().message());

  FakeHttpsServer stalled;
  stalled.on("GET", "/cdn/15.1.1/data/en_US/item.json", Reply::hang());
  // The reply never arrives, so the test lasts as long as the timeout; 0.3 seconds keeps it short.
  DdragonClient b(settings_for(stalled, 0.3));
  auto items = fetch_ddragon_items(b, "15.1.1");
  ASSERT_FALSE(items);
  EXPECT_EQ(items.error().message(), "HTTP request failed: error sending request for url (" +
                                         stalled.url("/cdn/15.1.1/data/en_US/item.json") + ")");

  // The headers arrive but the body stops inside a string. The message must report the transfer,
  // not a decoding error, even though the partial text would not parse either.
  FakeHttpsServer broken;
  broken.on("GET", "/api/versions.json", Reply::broken_body(R"(["15.)"));
  DdragonClient d(settings_for(broken));
  auto bv = get_latest_version(d);
  ASSERT_FALSE(bv);
  EXPECT_EQ(bv.error().message(),
            "HTTP request failed: request or response body error for url (" + broken.url("/api/versions.json") + ")");
}

// Nothing is sent here: building a client from default settings is enough to read back its
// options. An unset root_pem means no certificate replaces the default trust, in contrast to
// settings_for.
TEST(ddragon_client, DefaultLimitsAndTrust) {
  Settings s;
  DdragonClient c(s);
  EXPECT_EQ(c.base(), "https://ddragon.leagueoflegends.com");
  EXPECT_EQ(c.client().options().total_timeout_s, 30);
  EXPECT_EQ(c.client().options().connect_timeout_s, 10);
  EXPECT_FALSE(c.client().options().root_pem);
  EXPECT_FALSE(c.version);
}

}  // namespace
}  // namespace korvane
