/*
 * Feeds JSON texts through in-memory streams to the model reader and checks either the parsed
 * model or the exact error message with its line and column. Most tests go through read_text into
 * a RawModel with text keys; the id tests go through read_ids into an IdRawModel whose numeric
 * keys are already uint32_t. Accepted and refused inputs usually sit in tables of rows, so a new
 * case is one more row, and a change of wording or of the reported place in the reader shows up
 * here. Several texts are sized around kModelReadBuffer, because the reader takes its input in
 * blocks and tokens, places and stream failures must come out right across a block's edge.
 */
#include "ml_recommender/model_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace korvane;

namespace {

// The stream dies when this returns while the tests go on using the result, so the model and the
// error text must own their data.
Result<RawModel, std::string> read_text(const std::string& text) {
  std::istringstream in(text);
  return read_raw_model(in);
}

}  // namespace

// One document touches the record kinds together with the leniencies of the format: a repeated map
// key, fields in either order, null or absent optional values, nested undeclared values and a key
// written with an escape.
TEST(model_file, reads_every_record) {
  // The last key decodes to "wins", which is declared for item stats but not at the top level, so
  // it is skipped. "Stat_Shards" differs from the declared name in case and is skipped as well,
  // leaving the default rune page without shards of its own.
  const std::string text = R"({
  "version": 3, "threshold": null, "boots": [3006, 3047],
  "stats": {
    "global": {"3071": {"wins": 1, "games": 2}, "3071": {"games": 4, "wins": 3}},
    "by_champion": {"266": {"6692": {"wins": 5, "games": 9}}},
    "by_matchup": {"266_vs_Darius": {}}
  },
  "meta": {"version": "v", "patch": "14.24", "generated_at": "2024-12-01", "note": {"deep": [[{"x": null}]]},
           "champion_tags": {"266": ["Fighter", "Tank"]}, "champion_scaling_factors": {"266": 1.25}},
  "item_sequences": {"266|TOP": {"1": {"6692": {"wr": 1, "n": 40}}}},
  "boots_timing": {"266|TOP": {"component_slot": 1.5, "games": 7}},
  "anti_heal_timing": {"266|TOP": {"component_slot": 3, "component_id": null, "games": 2}},
  "summoner_spells": {"266|TOP": {"default": {"spells": [4, 12], "win_rate": 0.52, "games": 100}}},
  "runes": {"TOP": {"default": {"primary_style": 8000, "secondary_style": 8400, "selections": [8010],
                                "win_rate": 0.5, "games": 3, "Stat_Shards": [1]},
                    "alternatives": [{"primary_style": 1, "secondary_style": 2, "selections": [],
                                      "stat_shards": [], "win_rate": 0.4, "games": 1}]}},
  "\u0077ins": "an undeclared key"
}
)";
  auto r = read_text(text);
  // ASSERT rather than EXPECT, since the next line dereferences the result and must not run on an
  // error.
  ASSERT_TRUE(r) << r.error();
  const RawModel& m = *r;
  EXPECT_EQ(m.version, 3u);
  EXPECT_FALSE(m.threshold);
  EXPECT_EQ(m.boots, (std::vector<uint32_t>{3006, 3047}));
  ASSERT_EQ(m.stats.global.size(), 1u);
  EXPECT_EQ(m.stats.global.at("3071"), (ItemStats{3, 4}));  // the later entry wins
  EXPECT_EQ(m.stats.by_champion.at("266").at("6692"), (ItemStats{5, 9}));
  EXPECT_TRUE(m.stats.by_matchup.at("266_vs_Darius").empty());
  EXPECT_EQ(m.meta.patch, "14.24");
  EXPECT_EQ(m.meta.champion_tags.at("266"), (std::vector<std::string>{"Fighter", "Tank"}));
  EXPECT_EQ(m.meta.champion_scaling_factors.at("266"), 1.25);
  // The text has "wr": 1, so an integer token is accepted where a double is expected, though the
  // reverse is refused for u32 fields.
  EXPECT_EQ(m.item_sequences.at("266|TOP").at("1").at("6692"), (SlotItemStats{1.0, 40}));
  // Here component_id is absent and in the anti-heal record below it is null; both come out as
  // nullopt.
  EXPECT_EQ(m.boots_timing.at("266|TOP"), (BootsTimingData{1.5, std::nullopt, 7}));
  EXPECT_EQ(m.anti_heal_timing.at("266|TOP"), (AntiHealTimingData{3.0, std::nullopt, 2}));
  const auto& spells = m.summoner_spells.at("266|TOP");
  EXPECT_EQ(spells.default_, (SummonerSpellData{{4, 12}, 0.52, 100}));
  EXPECT_TRUE(spells.alternatives.empty());
  const auto& rune = m.runes.at("TOP");
  // No declared shard key was present, so the default 5008, 5008, 5011 fills in. The alternative
  // page below gives an explicit empty list, and that stays empty: absence and emptiness differ.
  EXPECT_EQ(rune.default_.stat_shards, (std::vector<uint32_t>{5008, 5008, 5011}));
  EXPECT_EQ(rune.default_.selections, (std::vector<uint32_t>{8010}));
  ASSERT_EQ(rune.alternatives.size(), 1u);
  EXPECT_TRUE(rune.alternatives[0].stat_shards.empty());
}

// The whole meta record may be missing, yet once it is present its three texts are required, as
// the error table in unreadable_documents_name_fault_and_place shows with {"meta":{}}.
TEST(model_file, empty_object_gives_defaults) {
  auto r = read_text(" \t\r\n{}\n\n ");
  ASSERT_TRUE(r) << r.error();
  EXPECT_FALSE(r->version);
  EXPECT_FALSE(r->threshold);
  EXPECT_FALSE(r->boots);
  EXPECT_TRUE(r->stats.global.empty() && r->stats.by_champion.empty() && r->stats.by_matchup.empty());
  EXPECT_TRUE(r->meta.version.empty() && r->meta.patch.empty() && r->meta.generated_at.empty());
  EXPECT_TRUE(r->meta.champion_tags.empty() && r->meta.champion_scaling_factors.empty());
  EXPECT_TRUE(r->item_sequences.empty() && r->runes.empty() && r->summoner_spells.empty());

  // Empty strings satisfy the required meta fields; it is their presence that counts, not their
  // content.
  auto empty_boots = read_text(R"({"boots": [], "meta": {"version": "", "patch": "", "generated_at": ""}})");
  ASSERT_TRUE(empty_boots) << empty_boots.error();
  // A given but empty boots list must stay distinct from no list at all, so the optional holds a
  // value with nothing in it.
  ASSERT_TRUE(empty_boots->boots);
  EXPECT_TRUE(empty_boots->boots->empty());
}

TEST(model_file, scalar_edges) {
  struct Row {
    const char* threshold;
    uint32_t expected;
  };
  // The bounds of uint32_t are 0 and 4294967295. "-0" passes because its value is 0, while "-1" is
  // refused as an invalid value in the error table.
  const Row rows[] = {{"0", 0}, {"4294967295", 4294967295u}, {"-0", 0}};
  for (const auto& row : rows) {
    auto r = read_text(std::string(R"({"threshold": )") + row.threshold + "}");
    ASSERT_TRUE(r) << row.threshold << ": " << r.error();
    EXPECT_EQ(r->threshold, row.expected);
  }
  struct FloatRow {
    const char* wr;
    double expected;
  };
  // Too small a magnitude rounds to zero without an error: 1e-400 gives 0.0. Too large a one is an
  // error, so the last row uses the largest finite double, which must still read.
  const FloatRow frows[] = {
      {"1", 1.0}, {"-2.5e-1", -0.25}, {"1e-400", 0.0}, {"1.7976931348623157e308", 1.7976931348623157e308}};
  for (const auto& row : frows) {
    auto r = read_text(std::string(R"({"item_sequences": {"1|TOP": {"1": {"2": {"n": 1, "wr": )") + row.wr + "}}}}}");
    ASSERT_TRUE(r) << row.wr << ": " << r.error();
    EXPECT_EQ(r->item_sequences.at("1|TOP").at("1").at("2").wr, row.expected) << row.wr;
  }
  // escapes in keys and texts are decoded; surrogate pairs join
  auto r = read_text(
      R"({"meta": {"vers\u0069on": "a\"\\\/\b\f\n\r\t", "patch": "\u00e9\ud83d\ude00", "generated_at": "é"}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->meta.version, "a\"\\/\b\f\n\r\t");
  // The pair d83d, de00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8.
  // Encoding the halves one by one would give six bytes that are not valid UTF-8.
  EXPECT_EQ(r->meta.patch, "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(r->meta.generated_at, "\xC3\xA9");
}

// The message is compared whole, so both the wording and the place are part of the contract. Which
// character the place names depends on the kind of fault, and the rows pin that down.
TEST(model_file, unreadable_documents_name_fault_and_place) {
  struct Row {
    std::string text;
    std::string error;
  };
  // Lacks its braces and "games", so the row that splices it in can finish the record and put a
  // faulty "alternatives" after it.
  const std::string rune_page = R"("primary_style": 8000, "secondary_style": 8400, "selections": [], "win_rate": 0.5)";
  // A wrong type or value is placed at the token's first character: in {"threshold":-1} the value
  // starts at column 14. A missing field is placed at the record's closing brace, a duplicate at
  // the second key's opening quote, a trailing comma at the closer after it, and an early end one
  // past the last character. A pair that is too short is placed at its closing bracket (column 48
  // for [4]), one that is too long at its first extra element (column 52 for [4,14,12]). Null
  // still counts as a first occurrence of "threshold".
  const Row rows[] = {
      {"", "EOF while parsing a value at line 1, column 1"},
      {"{", "EOF while parsing an object at line 1, column 2"},
      {R"({"version": 1)", "EOF while parsing an object at line 1, column 14"},
      {R"({"meta": {"version": "ab)", "EOF while parsing a string at line 1, column 25"},
      {"\xEF\xBB\xBF{}", "unexpected byte-order mark at line 1, column 1"},
      {"[]", "invalid type: sequence, expected struct RawModel at line 1, column 1"},
      {"{} {}", "trailing characters at line 1, column 4"},
      {"{}x", "trailing characters at line 1, column 3"},
      {"\n\n  x", "expected value at line 3, column 3"},
      {R"({"threshold":10.0})", "invalid type: floating point `10.0`, expected u32 at line 1, column 14"},
      {R"({"threshold":1e2})", "invalid type: floating point `1e2`, expected u32 at line 1, column 14"},
      {R"({"threshold":-1})", "invalid value: integer `-1`, expected u32 at line 1, column 14"},
      {R"({"threshold":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1, column 14"},
      {R"({"threshold":"5"})", "invalid type: string \"5\", expected u32 at line 1, column 14"},
      {R"({"threshold":true})", "invalid type: boolean `true`, expected u32 at line 1, column 14"},
      {R"({"version":01})", "invalid number: leading zero at line 1, column 13"},
      {R"({"version":1.})", "invalid number at line 1, column 14"},
      {R"({"version":+1})", "expected value at line 1, column 12"},
      {R"({"stats":null})", "invalid type: null, expected struct RawStats at line 1, column 10"},
      {R"({"runes":null})", "invalid type: null, expected a map at line 1, column 10"},
      {R"({"boots":{}})", "invalid type: map, expected a sequence at line 1, column 10"},
      {R"({"meta":{}})", "missing field `version` at line 1, column 10"},
      {R"({"meta":{"version":"a","generated_at":"c"}})", "missing field `patch` at line 1, column 42"},
      {R"({"stats":{},"stats":{}})", "duplicate field `stats` at line 1, column 13"},
      {R"({"threshold":null,"threshold":5})", "duplicate field `threshold` at line 1, column 19"},
      {R"({"stats":{"global":{"1":{"wins":1,"games":2,"games":2}}}})", "duplicate field `games` at line 1, column 45"},
      {R"({"stats":{"global":{"1":{"wins":1}}}})", "missing field `games` at line 1, column 34"},
      {R"({"boots_timing":{"1|TOP":{"component_slot":2,"Games":5}}})", "missing field `games` at line 1, column 55"},
      {R"({"boots_timing":{"1|TOP":{"games":2}}})", "missing field `component_slot` at line 1, column 36"},
      {R"({"item_sequences":{"1|TOP":{"1":{"2":{"n":1,"wr":1e400}}}}})", "number out of range at line 1, column 50"},
      {R"({"summoner_spells":{"k":{"default":{"spells":[4],"win_rate":0.5,"games":1}}}})",
       "invalid length 1, expected a pair of two u32 at line 1, column 48"},
      {R"({"summoner_spells":{"k":{"default":{"spells":[4,14,12],"win_rate":0.5,"games":1}}}})",
       "invalid length 3, expected a pair of two u32 at line 1, column 52"},
      {R"({"runes":{"k":{"default":{)" + rune_page + R"(,"games":1},"alternatives":null}}})",
       "invalid type: null, expected a sequence at line 1, column 135"},
      {R"({"version":1,})", "trailing comma at line 1, column 14"},
      {R"({"boots":[1,]})", "trailing comma at line 1, column 13"},
      {R"({"note":[1,2}})", "expected `,` or `]` at line 1, column 13"},
      {R"({"note":{"a":1,}})", "trailing comma at line 1, column 16"},
      {R"({"note":tru})", "invalid literal at line 1, column 12"},
      {R"({/*c*/})", "key must be a string at line 1, column 2"},
      {R"({"version" 1})", "expected `:` at line 1, column 12"},
      {"{\"x\":\"a\x01\"}", "control character found while parsing a string at line 1, column 8"},
      {"{\"x\":\"\xC3\x28\"}", "invalid UTF-8 at line 1, column 7"},
      {"{\"x\":\"\xED\xA0\x80\"}", "invalid UTF-8 at line 1, column 7"},
      {R"({"x":"\ud800"})", "unpaired surrogate in hex escape at line 1, column 7"},
      {R"({"x":"\udc00"})", "unpaired surrogate in hex escape at line 1, column 7"},
      {R"({"x":"\q"})", "invalid escape at line 1, column 7"},
      // the place counts lines from 1 and characters (not bytes) within the line
      {"{\n  \"meta\": {\n    \"version\": \"\xC3\xA9\", \"patch\": 5\n  }\n}",
       "invalid type: integer `5`, expected a string at line 3, column 30"},
      {"{\n\"stats\": {\n\"global\": {\"1\": {\"wins\": 1}\n}}}", "missing field `games` at line 3, column 27"},
  };
  for (const auto& row : rows) {
    auto r = read_text(row.text);
    // Stops before error() is asked of a result that holds a model.
    ASSERT_FALSE(r) << row.text;
    EXPECT_EQ(r.error(), row.error) << row.text;
  }
}

// A reader that called itself once for each bracket would need 100000 nested calls here and could
// exhaust the stack, so the nesting of skipped values must be tracked in another way.
TEST(model_file, deep_undeclared_value_is_skipped) {
  const int depth = 100000;
  // The innermost value is an object, so the skipper has to keep brackets and braces apart at
  // depth and not merely count one kind.
  std::string deep = std::string(depth, '[') + "{\"k\":\"v\"}" + std::string(depth, ']');
  auto r = read_text(R"({"runes": {"TOP": {"default": {"primary_style": 1, "secondary_style": 2, "selections": [],
    "win_rate": 0.5, "games": 1, "deep": )" +
                     deep + "}}}, \"threshold\": 7}");
  ASSERT_TRUE(r) << r.error();
  // "threshold" comes after the deep value, and "deep" sits inside a rune record; both reads
  // succeed only if skipping stopped exactly at the matching bracket.
  EXPECT_EQ(r->threshold, 7u);
  EXPECT_EQ(r->runes.at("TOP").default_.games, 1u);

  // One bracket is left open, so the brace meets an array. The prefix takes 9 columns and the
  // brackets 100000 + 99999, which puts the brace at column 9 + 200000 = 200009.
  auto bad = read_text("{\"deep\": " + std::string(depth, '[') + std::string(depth - 1, ']') + "}");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "expected `,` or `]` at line 1, column " + std::to_string(9 + 2 * depth));
}

// Tokens that straddle the reader's buffer boundary read the same as any other.
TEST(model_file, tokens_across_block_boundaries) {
  // The 600 entries and their commas make 20889 bytes, enough to cross a block's edge more than
  // once.
  std::string body;
  for (int i = 0; i < 600; ++i) {
    if (i) body += ",";
    body += "\"" + std::to_string(1000 + i) + "\":{\"wins\":" + std::to_string(i) +
            ",\"games\":" + std::to_string(100000 + i) + "}";
  }
  // The first two braces close "global" and "stats". The texts mix escaped and raw two-byte
  // characters with a surrogate pair, so the three ways of writing a character meet in one string.
  const std::string tail =
      R"(}}, "meta": {"version": "\u00e9t\u00e9", "patch": "é\ud83d\ude00é", "generated_at": "x"}})";
  // Each round shifts the text by one byte. An entry with its comma is at most 35 bytes long, so
  // 40 shifts bring every position within an entry to a block's edge.
  for (size_t pad = 0; pad < 40; ++pad) {
    std::string text = std::string(pad, ' ') + "{\"stats\": {\"global\": {" + body + tail;
    auto r = read_text(text);
    ASSERT_TRUE(r) << pad << ": " << r.error();
    ASSERT_EQ(r->stats.global.size(), 600u);
    // The last entry, i = 599, is the sum of the generator's offsets: key 1000 + 599, games 100000
    // + 599. Bytes lost or repeated at an edge would disturb the count or these figures.
    EXPECT_EQ(r->stats.global.at("1599"), (ItemStats{599, 100599}));
    EXPECT_EQ(r->meta.version, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(r->meta.patch, "\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9");
  }
  // a fault late in the text keeps its place
  std::string text = "{\"stats\": {\"global\": {" + body + "}},\n  \"version\": -3}";
  auto r = read_text(text);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid value: integer `-3`, expected u32 at line 2, column 14");
}

namespace {

// Serves `text`, then fails.
class FailingBuf : public std::streambuf {
 public:
  // The get area points into the member text_, not the parameter, so it must be set after the
  // move. The pointers hold only while text_ is left unchanged and the object stays where it is.
  explicit FailingBuf(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // The stream buffer calls this once the get area is used up, so the text is delivered in full
  // before the failure.
  int_type underflow() override { throw std::runtime_error("device gone"); }

 private:
  std::string text_;
};

}  // namespace

// The standard input functions of istream catch an exception thrown by the buffer and set badbit;
// they pass it on only if the exception mask includes badbit. The rows cover both ways, and in
// both the reader must return an error instead of letting an exception out.
TEST(model_file, stream_errors_end_the_read) {
  struct Row {
    bool throw_on_bad;
    std::string error;
  };
  // Without the mask the cause is lost and a general text stands in; with it "device gone" reaches
  // the message. Column 8193 is one past a full first block of 8192 bytes.
  const Row rows[] = {
      {false, "stream read error (the stream reported an error) at line 1, column 8193"},
      {true, "stream read error (device gone) at line 1, column 8193"},
  };
  for (const auto& row : rows) {
    // The opening {"note": " adds 10 bytes to a block's worth of x, so the second block gets those
    // 10 and then fails. The reported place stays at the end of the first block, not after the 10
    // bytes.
    FailingBuf buf(R"({"note": ")" + std::string(kModelReadBuffer, 'x'));  // fails inside the second block
    std::istream in(&buf);
    // The stream is still good at this point, so setting the mask does not throw by itself.
    if (row.throw_on_bad) in.exceptions(std::ios::badbit);
    auto r = read_raw_model(in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), row.error);
  }
  // The text would read without error, so the failure can come only from the state set before the
  // first read.
  std::istringstream bad("{}");
  bad.setstate(std::ios::badbit);
  auto r = read_raw_model(bad);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "stream read error (the stream is not readable) at line 1, column 1");
}

// Offending tokens are quoted at most 64 bytes long, cut before a character
// that does not fit, then "…".
TEST(model_file, long_tokens_are_quoted_cut) {
  // Exactly at the limit: these are quoted whole, and one byte more brings the cut.
  const std::string a64(64, 'a');
  const std::string d64(64, '7');
  struct Row {
    std::string value;
    std::string error;
  };
  // The limit applies to the decoded token without its surrounding quotes. For a minus sign and 64
  // sevens the sign takes one byte, leaving 63 digits; "1." takes two, leaving 62. An escaped
  // quote counts as one byte and leaves room for 63 x, although it is printed as two characters.
  // The row of two million digits is still an integer out of range, not a different kind of error.
  const Row rows[] = {
      {'"' + a64 + '"', "invalid type: string \"" + a64 + "\", expected u32"},
      {'"' + a64 + "b\"", "invalid type: string \"" + a64 + "…\", expected u32"},
      // a two-byte character across the 64th byte is left out whole
      {'"' + std::string(63, 'a') + "\xC3\xA9\"",
       "invalid type: string \"" + std::string(63, 'a') + "…\", expected u32"},
      {'"' + std::string(62, 'a') + "\xC3\xA9\"",
       "invalid type: string \"" + std::string(62, 'a') + "\xC3\xA9\", expected u32"},
      // escapes count as the bytes they stand for; quotes in the text are escaped again
      {"\"\\\"" + std::string(70, 'x') + '"',
       "invalid type: string \"\\\"" + std::string(63, 'x') + "…\", expected u32"},
      {std::string(2'000'000, '9'), "invalid value: integer `" + std::string(64, '9') + "…`, expected u32"},
      {"-" + d64, "invalid value: integer `-" + std::string(63, '7') + "…`, expected u32"},
      {"1." + std::string(100, '5'), "invalid type: floating point `1." + std::string(62, '5') + "…`, expected u32"},
      {d64, "invalid value: integer `" + d64 + "`, expected u32"},
  };
  for (const auto& row : rows) {
    auto r = read_text(R"({"threshold": )" + row.value + "}");
    ASSERT_FALSE(r) << row.value.substr(0, 80);
    // The place is the token's start, so its length does not matter: {"threshold": and the space
    // fill 14 columns. The substr calls keep failure output readable for the huge rows.
    EXPECT_EQ(r.error(), row.error + " at line 1, column 15") << row.value.substr(0, 80);
  }
  // The same cut applies where a string was expected and a number came, so it does not belong to
  // u32 fields alone.
  auto r = read_text(R"({"meta": {"version": )" + std::string(200, '1') + "}}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid type: integer `" + std::string(64, '1') + "…`, expected a string at line 1, column 22");
}

// A float keeps 800 significant digits; the digits past them still decide
// the rounding and the place of the point.
TEST(model_file, long_floats_read_exactly) {
  // Longer than the 800 digits kept, so a digit placed after these zeros lies beyond what is
  // stored.
  const std::string zeros(1000, '0');
  struct Row {
    std::string wr;
    double expected;
  };
  // 9007199254740993 is 2^53 + 1, halfway between the doubles ending in 992 and 994, and the tie
  // goes to 992. A 1 after a thousand zeros puts the value just above the tie, so it must give 994
  // although that digit is not kept. Elsewhere the zeros shift the point: "0.", 1000 zeros and
  // "25e1001" is 25e-1002 * 1e1001 = 2.5. Exponents of 500 digits must not overflow while being
  // read, and a zero mantissa stays zero whatever the exponent.
  const Row rows[] = {
      {"9007199254740993", 9007199254740992.0},  // a tie rounds to even
      {"9007199254740993." + zeros + "1", 9007199254740994.0},
      {"9007199254740993" + zeros + "1e-1001", 9007199254740994.0},
      {"9007199254740993" + zeros + "e-1000", 9007199254740992.0},
      {"1" + zeros + "e-1000", 1.0},
      {"0." + zeros + "1e1001", 1.0},
      {"-0." + zeros + "25e1001", -2.5},
      {"0." + zeros, 0.0},
      {"1e-" + std::string(500, '9'), 0.0},
      {"0e" + std::string(500, '9'), 0.0},
      {"2.5e0000000000000000000000000000001", 25.0},
  };
  for (const auto& row : rows) {
    auto r = read_text(R"({"item_sequences": {"1|TOP": {"1": {"2": {"n": 1, "wr": )" + row.wr + "}}}}}");
    ASSERT_TRUE(r) << row.wr.substr(0, 40) << ": " << r.error();
    const double wr = r->item_sequences.at("1|TOP").at("1").at("2").wr;
    EXPECT_EQ(wr, row.expected) << row.wr.substr(0, 40);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is compared separately.
    EXPECT_EQ(std::signbit(wr), std::signbit(row.expected)) << row.wr.substr(0, 40);
  }
  // The three values are 1e1000, an exponent of 500 nines, and 1e-1001 * 1e1400 = 1e399, each past
  // the largest double. The last shows that leading zeros after the point are set off against the
  // exponent before the range is judged.
  for (const std::string& big : {"1" + zeros, "1e" + std::string(500, '9'), "0." + zeros + "1e1400"}) {
    auto bad = read_text(R"({"meta": {"champion_scaling_factors": {"1": )" + big + "}}}");
    ASSERT_FALSE(bad) << big.substr(0, 40);
    EXPECT_EQ(bad.error(), "number out of range at line 1, column 45") << big.substr(0, 40);
  }
}

// Record keys are compared as they stream: a long key, or one that only
// begins like a declared key, is undeclared.
TEST(model_file, long_record_keys_are_undeclared) {
  // Starts with the same letter as "games" and is far longer than a block, so the comparison has
  // to give up on it without needing the whole key in one block.
  const std::string long_key(100'000, 'g');
  auto r = read_text(R"({"stats": {"global": {"1": {"wins": 1, "games": 2, ")" + long_key +
                     R"(": 5, "gamesgamesgamesgamesgamesgamesgames": 9}}}})");
  ASSERT_TRUE(r) << r.error();
  // Had the key that repeats "games" been matched on its beginning, the read would have failed
  // with a duplicate field.
  EXPECT_EQ(r->stats.global.at("1"), (ItemStats{1, 2}));

  // a declared key split by the buffer's edge or written with escapes is the same key
  for (size_t pad = 0; pad < 12; ++pad) {
    const std::string text =
        "{\"note\": \"" + std::string(kModelReadBuffer - 20 + pad, 'x') + R"(", "thr\u0065shold": 4, "threshold": 5})";
    auto dup = read_text(text);
    ASSERT_FALSE(dup) << pad;
    // Compares just the 27 characters before the place, since the column moves with pad.
    EXPECT_EQ(dup.error().substr(0, 27), "duplicate field `threshold`") << pad;
  }
}

namespace {

// Same shape as read_text but for the reader that turns keys into ids while parsing, where a key
// that is no uint32_t drops its entry instead of failing the read.
Result<IdRawModel, std::string> read_ids(const std::string& text) {
  std::istringstream in(text);
  return read_id_model(in);
}

// Wins serve as a tag that tells which of several colliding entries survived; games is the same
// throughout.
std::string stats(uint32_t wins) {
  return R"({"wins": )" + std::to_string(wins) + R"(, "games": 10})";
}

}  // namespace

// Of several keys that give one id, the one first in text order survives
// whatever their order in the file; of equal texts, the later.
TEST(model_file, id_keys_convert_as_they_stream) {
  struct Row {
    std::vector<std::string> keys;  // entry i has wins i
    uint32_t id;
    uint32_t survivor;
    bool any_order;  // distinct texts: every order of the entries gives the same survivor
  };
  const Row rows[] = {
      {{"3071", "+3071", "03071"}, 3071, 1, true},
      {{"03071", "003071", "3071"}, 3071, 1, true},
      {{"+3071", "+03071"}, 3071, 1, true},
      {{"0", "00", "+0"}, 0, 2, true},
      {{"00", "0"}, 0, 1, true},
      {{"+\\u0030\\u0037", "07"}, 7, 0, true},
      {{std::string(100'000, '0') + "5", "5"}, 5, 0, true},
      {{"7", "7"}, 7, 1, false},
      {{"\\u0037", "7", "8"}, 7, 1, false},
  };
  for (const auto& row : rows) {
    // Starts in ascending order because next_permutation returns false on wrapping round to it;
    // from another start some orders would be skipped.
    std::vector<size_t> order(row.keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
      std::string body;
      // Wins follow the key's index in the row, not its position in the text, so the expected
      // survivor is the same for each permutation.
      for (size_t i : order) body += (body.empty() ? "\"" : ", \"") + row.keys[i] + "\": " + stats(uint32_t(i));
      auto r = read_ids(R"({"stats": {"global": {)" + body + "}}}");
      ASSERT_TRUE(r) << body.substr(0, 80) << ": " << r.error();
      EXPECT_EQ(r->stats.global.begin()->first, row.id);
      EXPECT_EQ(r->stats.global.at(row.id).wins, row.survivor) << body.substr(0, 80);
    } while (row.any_order && std::next_permutation(order.begin(), order.end()));
  }

  auto r = read_ids(R"({"stats": {
      "global": {"9": )" +
                    stats(9) + R"(, "x": )" + stats(1) + R"(, "4294967296": )" + stats(1) + R"(, ")" +
                    std::string(100'000, '1') + R"(": )" + stats(1) + R"(, "4294967295": )" + stats(4) + R"(, "2": )" +
                    stats(2) + R"(},
      "by_champion": {"266": {"1": )" +
                    stats(1) + R"(}, "+266": {"2": )" + stats(2) + R"(}, "abc": {"3": )" + stats(3) + R"(}},
      "by_matchup": {"266_vs_Ahri": {"01": )" +
                    stats(1) + R"(, "y": )" + stats(1) + R"(}}},
    "item_sequences": {"266|TOP": {"1": {"5": {"wr": 0.5, "n": 1}}, "01": {"6": {"wr": 0.5, "n": 2}}, "s": {}}},
    "meta": {"version": "v", "patch": "p", "generated_at": "g"}})");
  ASSERT_TRUE(r) << r.error();
  std::vector<uint32_t> global;
  for (const auto& [id, s] : r->stats.global) global.push_back(id);
  // "x", 2^32 and the key of 100000 ones are dropped, while 4294967295 still fits. The ids come
  // out ascending though the text has 9 first and 2 last.
  EXPECT_EQ(global, (std::vector<uint32_t>{2, 9, 4294967295u}));
  ASSERT_EQ(r->stats.by_champion.size(), 1u);
  // "+266" comes before "266" in text order, so its inner map replaces the other one entirely; a
  // merge would also contain item 1. "abc" is no id and its entry is gone.
  EXPECT_EQ(r->stats.by_champion.at(266).begin()->first, 2u);  // "+266" whole, not merged
  EXPECT_EQ(r->stats.by_champion.at(266).size(), 1u);
  // The outer matchup keys stay text; conversion applies to the item ids inside, where "01"
  // becomes 1 and "y" is dropped.
  EXPECT_EQ(r->stats.by_matchup.at("266_vs_Ahri").size(), 1u);
  EXPECT_EQ(r->stats.by_matchup.at("266_vs_Ahri").at(1).wins, 1u);
  const auto& slots = r->item_sequences.at("266|TOP");
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots.at(1).begin()->first, 6u);  // "01" < "1"
  EXPECT_TRUE(r->meta.version.empty());       // checked, not kept

  // a dropped entry's value is still read by its kind
  auto bad = read_ids(R"({"stats": {"global": {"x": {"wins": -1, "games": 1}}}})");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "invalid value: integer `-1`, expected u32 at line 1, column 37");
  // The id model leaves the meta texts empty, but their types are still verified, so a broken meta
  // record fails here as it does in the raw reader.
  auto bad_meta = read_ids(R"({"meta": {"version": 1, "patch": "p", "generated_at": "g"}})");
  ASSERT_FALSE(bad_meta);
  EXPECT_EQ(bad_meta.error(), "invalid type: integer `1`, expected a string at line 1, column 22");
}

TEST(model_file, utf8_checks) {
  struct Row {
    std::string text;
    std::string error;  // empty: reads
  };
  // A bad sequence is placed at its first byte. The text's first character is at column 23, and a
  // stray byte after "é" is at 24, because the two bytes of "é" count as one character. The
  // accepted row holds U+10FFFF, the highest code point, and U+FFFF, the highest of three bytes.
  const Row rows[] = {
      {"\"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xEF\xBF\xBF\"", ""},
      {"\"\xE0\x80\x80\"", "invalid UTF-8 at line 1, column 23"},  // overlong
      {"\"\xC0\xAF\"", "invalid UTF-8 at line 1, column 23"},
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 at line 1, column 23"},  // past U+10FFFF
      {"\"\xF5\x80\x80\x80\"", "invalid UTF-8 at line 1, column 23"},
      {"\"a\x80\"", "invalid UTF-8 at line 1, column 24"},  // a stray continuation byte
      {"\"\xC3\xA9\x80\"", "invalid UTF-8 at line 1, column 24"},
      {"\"\xE2\x82\"", "invalid UTF-8 at line 1, column 23"},  // cut short
  };
  for (const auto& row : rows) {
    // The other required fields are supplied, so the outcome depends on the tested text alone.
    auto r = read_text(R"({"meta": {"version": )" + row.text + R"(, "patch": "", "generated_at": ""}})");
    if (row.error.empty()) {
      EXPECT_TRUE(r) << row.text << ": " << r.error();
    } else {
      ASSERT_FALSE(r) << row.text;
      EXPECT_EQ(r.error(), row.error) << row.text;
    }
  }
  // When the input ends inside a character the early end is reported, not bad UTF-8; in the
  // table's last row a closing quote cuts the same bytes short and makes them invalid. The two
  // bytes take columns 11 and 12.
  auto cut = read_text("{\"note\": \"\xE2\x82");
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error(), "EOF while parsing a string at line 1, column 13");
}
