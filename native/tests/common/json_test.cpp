/*
 * Pins down the exact text the JSON writer emits and the values and error messages the reader
 * gives, mainly through tables of input and expected output that a loop walks. Text goes through
 * parse_json into a JsonValue, and from there to read_i32 and its siblings, to read_json for a
 * record, or back out through a JsonWriter. Expected messages are largely compared as whole
 * strings, so rewording one in the reader breaks a row here. The last tests cover the score sort
 * and the text helpers, with the same stress on boundary input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/json_reader.hpp"
#include "common/json_record.hpp"
#include "common/json_writer.hpp"
#include "common/sort.hpp"
#include "common/text.hpp"

using namespace korvane;

namespace {
// Two required fields and one optional one are enough to reach the missing, duplicate, wrong type
// and wrong length errors in the records test.
struct R {
  int32_t a = 0;
  int32_t b = 0;
  std::optional<int32_t> c;
};
}  // namespace

// Tells read_json how to fill R, and has to stand before the first use of read_json<R> below. When
// both a and b are absent the error names a, the one listed first.
template <>
struct korvane::JsonRecord<R> {
  // This text is quoted in messages, as in "expected struct R with 3 elements".
  static constexpr std::string_view name = "struct R";
  static constexpr auto fields = std::tuple{field("a", &R::a), field("b", &R::b), optional_field("c", &R::c)};
};

// A float is written with the fewest digits that still read back as the same value, and it keeps a
// ".0" or an exponent so that it does not turn into an integer when read again.
TEST(json_writer, floats) {
  struct Row {
    double v;
    const char* f64;
  };
  // The rows sit on both sides of each switch of notation: 1e-5 is spelled out while 1e-6 takes an
  // exponent, and 1e15 is spelled out while 1e16 does not. Negative zero keeps its sign.
  const Row rows[] = {
      {0.0, "0.0"},
      {40.0, "40.0"},
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.5, "0.5"},
      {12.5, "12.5"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e20, "1e20"},
      {123456789012345680.0, "1.2345678901234568e17"},
      {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const auto& r : rows) {
    std::string s;
    append_json_f64(s, r.v);
    EXPECT_EQ(s, r.f64) << r.v;
  }
  struct RowF {
    float v;
    const char* f32;
  };
  // Digits must be chosen for the float itself. Widened to double, 0.1f would need many more
  // digits than "0.1". Floats near 123456792 are 8 apart, so eight digits identify it and the
  // ninth is written as 0, giving 123456790.0.
  const RowF frows[] = {{0.1f, "0.1"},   {1.0f / 3, "0.33333334"}, {40.0f, "40.0"}, {123456792.0f, "123456790.0"},
                        {1e-7f, "1e-7"}, {1e20f, "1e20"}};
  for (const auto& r : frows) {
    std::string s;
    append_json_f32(s, r.v);
    EXPECT_EQ(s, r.f32) << r.v;
  }
  // JSON has no NaN or infinity, so both become null. Using one string for both calls also shows
  // that the functions append and do not overwrite.
  std::string s;
  append_json_f64(s, std::nan(""));
  append_json_f32(s, std::numeric_limits<float>::infinity());
  EXPECT_EQ(s, "nullnull");
}

TEST(json_writer, strings_and_structure) {
  JsonWriter w;
  w.begin_object().key("a").str("q\"b\\\b\t\n\f\r\x01\x1f/\x7f").key("u").u64(18446744073709551615ull);
  // No call passes a comma or colon: the writer places them itself, also after the empty nested
  // object.
  w.key("l").begin_array().i64(-1).null().boolean(true).begin_object().end_object().end_array();
  // The byte 0xFF cannot occur in UTF-8. It comes out as U+FFFD (EF BF BD), so the written text
  // stays valid.
  w.key("bad")
      .str(
          "x\xff"
          "y")
      .end_object();
  EXPECT_EQ(w.text(),
            "{\"a\":\"q\\\"b\\\\\\b\\t\\n\\f\\r\\u0001\\u001f/\x7f\",\"u\":18446744073709551615,"
            "\"l\":[-1,null,true,{}],\"bad\":\"x\xEF\xBF\xBDy\"}");
}

// Writing a parsed value normalises it: members are sorted by name and the later of two equal
// names wins, so the array under the first "a" disappears. Integer -0 becomes 0 while -0.0 stays,
// and 18446744073709551616, one past the unsigned 64-bit range, is written as a float.
TEST(json_writer, read_values_write_as_maps_of_their_values) {
  // A parse failure is turned into text, so it shows up as a mismatch in the comparison and an
  // error is never dereferenced.
  auto written = [](const char* text) {
    auto v = parse_json(text);
    return v ? json_text([&](JsonWriter& w) { w.value(*v); }) : "unreadable: " + v.error();
  };
  struct Row {
    const char* text;
    const char* written;
  } rows[] = {
      {R"({"b":1,"a":[true,null,"q\"\u0001"],"a":{"z":{},"y":[]}})", R"({"a":{"y":[],"z":{}},"b":1})"},
      {R"([1e3,1000.0,1000,-0,-0.0,1.5e-7,18446744073709551615,18446744073709551616])",
       "[1000.0,1000.0,1000,0,-0.0,1.5e-7,18446744073709551615,1.8446744073709552e19]"},
      {R"({"\u00e9":1,"e":2,"":3})", "{\"\":3,\"e\":2,\"\xC3\xA9\":1}"},  // name order is byte order
  };
  for (const auto& r : rows) EXPECT_EQ(written(r.text), r.written) << r.text;
  // Spacing, member order and the spelling of a float (1e0 against 1.0) leave no trace in the
  // output.
  EXPECT_EQ(written(R"( { "x" : [ 1e0 ] , "w" : "" } )"), written(R"({"w":"","x":[1.0]})"));
  EXPECT_EQ(json_text([](JsonWriter& w) { w.value(JsonValue()); }), "null");
}

// Parsing accepts numbers of any of these sizes; the i32 range is checked later, in read_i32. An
// integer out of range is an "invalid value", while another kind is an "invalid type". 1e2 counts
// as floating point although its value is whole, and the message shows it as 100.0.
TEST(json_reader, integers) {
  struct Row {
    const char* text;
    const char* i32_error;  // nullptr: reads
  };
  const Row rows[] = {
      {"5", nullptr},
      {"-2147483648", nullptr},
      {"2147483647", nullptr},
      {"2147483648", "invalid value: integer `2147483648`, expected i32"},
      {"3000000000", "invalid value: integer `3000000000`, expected i32"},
      {"18446744073709551616", "invalid value: integer `18446744073709551616`, expected i32"},
      {"5.0", "invalid type: floating point `5.0`, expected i32"},
      {"1e2", "invalid type: floating point `100.0`, expected i32"},
      {"\"7\"", "invalid type: string \"7\", expected i32"},
      {"null", "invalid type: null, expected i32"},
  };
  for (const auto& r : rows) {
    auto v = parse_json(r.text);
    ASSERT_TRUE(v) << r.text;
    auto i = read_i32(*v);
    if (r.i32_error) {
      ASSERT_FALSE(i) << r.text;
      EXPECT_EQ(i.error(), r.i32_error);
    } else {
      EXPECT_TRUE(i) << r.text;
    }
  }
  // The top of the unsigned range must come through exactly, without a detour through double.
  EXPECT_EQ(*read_u64(*parse_json("18446744073709551615")), 18446744073709551615ull);
  EXPECT_FALSE(read_u32(*parse_json("-1")));
}

TEST(json_reader, floats_read_from_text) {
  EXPECT_EQ(*read_f32(*parse_json("0.1")), 0.1f);
  EXPECT_EQ(*read_f32(*parse_json("5")), 5.0f);
  // 1e40 fits a double but is above the float maximum of about 3.4e38, so it reads as infinity and
  // not as an error. 1e400 does not fit a double either, and there the parse itself fails.
  EXPECT_TRUE(std::isinf(*read_f32(*parse_json("1e40"))));
  // The value is too small for a float and becomes zero. The comparison does not check the sign,
  // since -0.0f equals 0.0f.
  EXPECT_EQ(*read_f32(*parse_json("-1e-50")), 0.0f);
  EXPECT_FALSE(parse_json("1e400"));
}

TEST(json_reader, documents) {
  // One refusal each for empty input, a byte order mark, text after the root, trailing commas, a
  // leading zero, a raw control character, invalid UTF-8, a lone surrogate and a comment.
  const char* bad[] = {"",   "\xEF\xBB\xBF{}", "{} x",     "[1,]",        "{\"a\":1,}",
                       "01", "\"\x01\"",       "\"\xff\"", "\"\\ud800\"", "// c\n{}"};
  for (const char* t : bad) EXPECT_FALSE(parse_json(t)) << t;
  EXPECT_TRUE(parse_json(" \t\r\n{} \n"));
  EXPECT_TRUE(parse_json(std::string(128, '[') + std::string(128, ']')));
  // Deep nesting has to end in an error and not in an exhausted stack. The brackets are also
  // unclosed, but the depth limit is met first.
  auto deep = parse_json(std::string(100000, '['));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), "recursion limit exceeded");
}

// Each row is read twice with the same limit: once replacing containers that lie too deep with
// null, once failing on them. The root counts as level 1, so with a limit of 2 "[[]]" loses
// nothing, while the inner array of "[[1]]" under a member is dropped.
TEST(json_reader, a_depth_limit_fails_the_read_or_skips_deeper_containers) {
  auto nested = [](size_t levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
  };
  struct Row {
    std::string text;
    size_t max_depth;
    std::string skipped;  // the root as written when deeper containers are skipped
    // Positions, from 0, of the root's entries that lost something below them. They count entries
    // as they stand in the text, so the first of two "c" members is reported although the later
    // one wins, and an entry that lost two containers is listed once.
    std::vector<size_t> under;
  } rows[] = {
      {"[[1],[[2]],3]", 2, "[[1],[null],3]", {1}},
      {R"({"a":[[1]],"b":[1],"c":{"d":{}},"c":2})", 2, R"({"a":[null],"b":[1],"c":2})", {0, 2}},
      {"[[[[]],[[]]],[[[]]]]", 2, "[[null,null],[null]]", {0, 1}},
      {R"({"a":{},"b":1,"c":[]})", 1, R"({"a":null,"b":1,"c":null})", {0, 2}},
      {"[[]]", 2, "[[]]", {}},
      {R"({"a":)" + nested(100000, "") + R"(,"b":1})", 128, R"({"a":)" + nested(127, "null") + R"(,"b":1})", {0}},
  };
  for (const auto& r : rows) {
    // Skipping must cope with 100000 levels too: in the last row the object and 127 arrays use up
    // the 128 levels, and null stands in for the rest.
    auto doc = parse_json_document(r.text, {r.max_depth, true});
    ASSERT_TRUE(doc) << r.text.substr(0, 40) << ": " << doc.error();
    EXPECT_EQ(json_text([&](JsonWriter& w) { w.value(doc->root); }), r.skipped) << r.text.substr(0, 40);
    EXPECT_EQ(doc->skipped_under, r.under) << r.text.substr(0, 40);
    auto strict = parse_json_document(r.text, {r.max_depth, false});
    // Ties the two modes together: the strict read succeeds exactly when the lenient one skipped
    // nothing.
    EXPECT_EQ(static_cast<bool>(strict), r.under.empty()) << r.text.substr(0, 40);
    if (!strict) {
      EXPECT_EQ(strict.error(), "recursion limit exceeded");
    }
  }
  // The default is parse_json's own limit.
  EXPECT_TRUE(parse_json_document(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']'), {}));
  EXPECT_FALSE(parse_json_document(std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']'), {}));
}

TEST(json_reader, json_text_check_follows_the_readers_rules_at_any_depth) {
  using namespace std::string_literals;
  // parse_json refuses this depth, but the check accepts it because it has no depth limit.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& good : {"[1]"s, " {\"a\":null}\n"s, "\"x\""s, deep}) EXPECT_TRUE(is_json_text(good)) << good;
  // The s suffix keeps the bytes after an embedded NUL. As a plain literal "[1]\0x" would end at
  // the NUL and become the valid text "[1]".
  for (const std::string& bad : {""s, "[1,2"s, "[1]\0x"s, "\xEF\xBB\xBF[1]"s, "[1] 2"s, "\"\xFF\""s, "// c\n1"s})
    EXPECT_FALSE(is_json_text(bad)) << bad;
}

TEST(json_reader, raw_nul_byte_is_refused_where_it_stands) {
  using namespace std::string_literals;
  struct Row {
    std::string text;
    const char* error;
  };
  const Row rows[] = {
      {"123\0"s, "unexpected NUL byte at line 1, column 4"},
      {"{\"a\":1}\0garbage"s, "unexpected NUL byte at line 1, column 8"},
      {"\0{}"s, "unexpected NUL byte at line 1, column 1"},
      {"[1,\n 2,\0 3]"s, "unexpected NUL byte at line 2, column 4"},
      {"\"a\0b\""s, "unexpected NUL byte at line 1, column 3"},
      {"{\"a\0\":1}"s, "unexpected NUL byte at line 1, column 4"},
      {"[1] \n\n  \0"s, "unexpected NUL byte at line 3, column 3"},
  };
  for (const auto& r : rows) {
    auto v = parse_json(r.text);
    ASSERT_FALSE(v) << r.error;
    EXPECT_EQ(v.error(), r.error);
  }
  // A fault before the NUL is the one reported.
  auto early = parse_json("[1,x\0]"s);
  ASSERT_FALSE(early);
  // The x is the fourth byte and the NUL the fifth, so column 4 proves which of them was reported.
  EXPECT_NE(early.error().find("column 4"), std::string::npos) << early.error();
  EXPECT_EQ(early.error().find("NUL byte"), std::string::npos) << early.error();
}

TEST(json_reader, documents_keep_texts_numbers_order_and_duplicates) {
  using K = JsonValue::Kind;
  // texts on both sides of the in-value limit, escapes decoded, numbers as written
  auto doc = parse_json(R"({"k":"12345678","k":"123456789","e":"a\u00e9\n","big":123456789012345678901234,)"
                        R"("f":1.50e0,"u":18446744073709551615,"i":-0,"l":[[],{},[null,true]],"o":{"x":{"y":[1]}}})");
  ASSERT_TRUE(doc) << doc.error();
  // Both "k" members are counted: the list keeps duplicates, and find settles them.
  ASSERT_EQ(doc->members().size(), 9u);
  EXPECT_EQ(doc->members()[0].key(), "k");
  EXPECT_EQ(doc->members()[0].value().str(), "12345678");
  EXPECT_EQ(doc->find("k")->str(), "123456789");  // the later of two equal keys
  EXPECT_EQ(doc->find("e")->str(), "a\xC3\xA9\n");
  struct Row {
    const char* key;
    K kind;
    const char* text;
  } numbers[] = {{"big", K::BigInt, "123456789012345678901234"},
                 {"f", K::Float, "1.50e0"},
                 {"u", K::Uint, "18446744073709551615"},
                 {"i", K::Int, "0"}};
  // A float keeps its spelling, here 1.50e0, and an integer too big for 64 bits keeps its digits,
  // but -0 is held as the integer 0.
  for (const auto& n : numbers) {
    EXPECT_EQ(doc->find(n.key)->kind(), n.kind) << n.key;
    EXPECT_EQ(doc->find(n.key)->number_text(), n.text) << n.key;
  }
  EXPECT_EQ(doc->find("f")->as_double(), 1.5);
  // a copy is deep and equal in every reading; the original can go
  JsonValue copy = *doc;
  doc = parse_json("null");
  EXPECT_EQ(copy.find("k")->str(), "123456789");
  EXPECT_EQ(copy.find("big")->number_text(), "123456789012345678901234");
  const auto l = copy.find("l")->items();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].kind(), K::Array);
  EXPECT_TRUE(l[0].items().empty());
  EXPECT_EQ(l[1].kind(), K::Object);
  EXPECT_TRUE(l[2].items()[1].as_bool());
  EXPECT_EQ(copy.find("o")->find("x")->find("y")->items()[0].as_int(), 1);
  // values made by hand read like parsed ones
  std::vector<JsonMember> members;
  members.emplace_back("a", JsonValue::make_int(1));
  members.emplace_back("b", JsonValue::make_array({JsonValue::make_string("long enough text"), JsonValue()}));
  // Field a reads well, so the error comes from b, which holds an array where an i32 is expected.
  auto r = read_json<R>(JsonValue::make_object(std::move(members)));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid type: sequence, expected i32");
  // The message takes the digits of the text and not the double beside it, which would print as
  // 1e20.
  EXPECT_EQ(invalid_type(JsonValue::make_number("99999999999999999999", 1e20), "u32"),
            "invalid type: integer `99999999999999999999`, expected u32");
}

TEST(json_reader, records) {
  struct Row {
    const char* text;
    const char* error;
  };
  // Unknown members are ignored and c may be null or absent, but a required field may not be null.
  // Members are handled in document order, so "a":null fails by type before the second a can count
  // as a duplicate. The array form needs exactly three elements, the optional one included.
  const Row rows[] = {
      {R"({"a":1,"b":2})", nullptr},
      {R"({"b":2,"a":1,"x":[{"deep":[1,2]}],"c":null})", nullptr},
      {R"({"a":1})", "missing field `b`"},
      {R"({"c":1})", "missing field `a`"},
      {R"({"a":1,"a":1,"b":2})", "duplicate field `a`"},
      {R"({"a":null,"a":1,"b":2})", "invalid type: null, expected i32"},
      {R"([1,2,3])", nullptr},
      {R"([1,2])", "invalid length 2, expected struct R with 3 elements"},
      {R"([1,2,3,4])", "invalid length 4, expected fewer elements in array"},
      {R"("x")", "invalid type: string \"x\", expected struct R"},
      {R"(7)", "invalid type: integer `7`, expected struct R"},
  };
  for (const auto& r : rows) {
    auto v = parse_json(r.text);
    ASSERT_TRUE(v) << r.text;
    auto e = read_json<R>(*v);
    if (r.error) {
      ASSERT_FALSE(e) << r.text;
      EXPECT_EQ(e.error(), r.error) << r.text;
    } else {
      EXPECT_TRUE(e) << r.text << ": " << e.error();
    }
  }
}

// NaN compares false with everything, so a plain greater-than would not give the sort a consistent
// order. The second number of each pair is its starting place: the 3s keep 2 before 5, the 1s 0
// before 3, and the NaNs follow as 1, 4.
TEST(sort, nan_scores_rank_last_and_ties_stay) {
  std::vector<std::pair<double, int>> v = {{1, 0}, {NAN, 1}, {3, 2}, {1, 3}, {NAN, 4}, {3, 5}};
  stable_sort_by_score_desc(v, [](const auto& p) { return p.first; });
  std::vector<int> order;
  for (auto& p : v) order.push_back(p.second);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 0, 3, 1, 4}));
}

TEST(text, fixed_and_fill) {
  EXPECT_EQ(format_fixed(55.6, 0), "56");
  EXPECT_EQ(format_fixed(2.04, 1), "2.0");
  EXPECT_EQ(format_fixed(-2.5, 1), "-2.5");
  EXPECT_EQ(fill("{} has {}%", {"A", "5"}), "A has 5%");
  // A sequence cut short gives one replacement character for its two bytes, not one per byte.
  EXPECT_EQ(utf8_lossy("a\xE2\x82"), "a\xEF\xBF\xBD");
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
}

TEST(text, utf8_boundaries) {
  struct Row {
    const char* s;
    bool valid;
  };
  // Neighbouring rows straddle the limits of UTF-8: C1 BF and E0 9F BF are overlong forms, ED A0
  // 80 is the first surrogate, and F4 8F BF BF is U+10FFFF, the last code point, with F4 90 80 80
  // just past it.
  const Row rows[] = {
      {"\x7F", true},
      {"\xC2\x80", true},
      {"\xC1\xBF", false},
      {"\xDF\xBF", true},
      {"\xE0\xA0\x80", true},
      {"\xE0\x9F\xBF", false},
      {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false},
      {"\xEF\xBF\xBF", true},
      {"\xF0\x90\x80\x80", true},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},
      {"\xE2\x82", false},
  };
  for (const auto& r : rows) EXPECT_EQ(is_valid_utf8(r.s), r.valid) << testing::PrintToString(r.s);
  EXPECT_EQ(utf8_lossy("\xF0\x90\x80 x\xC0"), "\xEF\xBF\xBD x\xEF\xBF\xBD");
}
