/*
 * Describes small structs to the JSON layer through JsonEnum and JsonRecord specialisations, then
 * checks the text written and the errors given on reading. One field table drives both directions:
 * to_json walks it in order, and parse_json_as uses it to match keys, fill gaps and name what is
 * wrong. The structs together exercise required, optional, defaulted, omitted and null fields, a
 * custom field codec and a record that refuses the array form.
 */
#include "common/json_record.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace korvane;

namespace {

enum class Shade { Light, DarkBlue, Red };

// The defaulted comparison, here and in Outer, lets a round trip be checked as one whole value.
struct Inner {
  uint32_t n = 0;
  float f = 0;
  bool operator==(const Inner&) const = default;
};

// count starts at 7 rather than 0 so that a kept default can be told from a zeroed field. extra is
// an optional list because an absent list and an empty one are written differently.
struct Outer {
  std::string name;
  Shade shade = Shade::Light;
  std::vector<Inner> inners;
  std::optional<Inner> best;
  int64_t count = 7;
  std::optional<std::vector<int32_t>> extra;
  std::pair<uint64_t, uint64_t> pair{0, 0};
  std::map<std::string, double> weights;
  bool operator==(const Outer&) const = default;
};

struct Tagged {
  uint8_t level = 0;
};

// Writes the level as text; reads it back.
struct LevelAsText {
  static void write(JsonWriter& w, uint8_t v) { w.str(std::to_string(v)); }
  static ReadResult<uint8_t> read(const JsonValue& v) {
    KORVANE_TRY(std::string s, read_string(v));
    // Just one digit is accepted, so levels 0 to 9 survive a round trip, while a level of 12 would
    // be written as "12" and refused on reading.
    if (s.size() != 1 || s[0] < '0' || s[0] > '9') return err(std::string("bad level"));
    return static_cast<uint8_t>(s[0] - '0');
  }
};

struct ObjectOnly {
  int32_t x = 0;
};

}  // namespace

// The specialisations stand outside the unnamed namespace, as C++ requires for a template of
// another namespace, and ahead of the tests that first use them. The order of this table is also
// the order in which an unknown variant's error lists the choices.
template <>
struct korvane::JsonEnum<Shade> {
  static constexpr std::array values = {std::pair{Shade::Light, std::string_view("light")},
                                        std::pair{Shade::DarkBlue, std::string_view("dark_blue")},
                                        std::pair{Shade::Red, std::string_view("red")}};
};

template <>
struct korvane::JsonRecord<Inner> {
  static constexpr std::string_view name = "struct Inner";
  static constexpr auto fields = std::tuple{field("n", &Inner::n), field("f", &Inner::f)};
};

template <>
struct korvane::JsonRecord<Outer> {
  static constexpr std::string_view name = "struct Outer";
  // The order here sets the order of written keys and the positions in the array form. A missing
  // defaulted field keeps the struct's initial value, yet an explicit null for it is refused. An
  // omitted field leaves out its key when empty, where an optional one writes null. The reserved
  // entry has no member behind it: it writes null, accepts any value on reading and still takes
  // one of the nine array positions.
  static constexpr auto fields = std::tuple{
      field("name", &Outer::name),
      field("shade", &Outer::shade),
      field("inners", &Outer::inners),
      optional_field("best", &Outer::best),
      defaulted_field("count", &Outer::count),
      omitted_field("extra", &Outer::extra),
      null_field<Outer>("reserved"),
      defaulted_field("pair", &Outer::pair),
      defaulted_field("weights", &Outer::weights),
  };
};

template <>
struct korvane::JsonRecord<Tagged> {
  static constexpr std::string_view name = "struct Tagged";
  static constexpr auto fields = std::tuple{field<LevelAsText>("level", &Tagged::level)};
};

template <>
struct korvane::JsonRecord<ObjectOnly> {
  static constexpr std::string_view name = "struct ObjectOnly";
  static constexpr auto fields = std::tuple{field("x", &ObjectOnly::x)};
  // Other records may also be read from an array of their fields in order; this turns that off.
  static constexpr bool allow_array = false;
};

TEST(json_record, writes_keys_in_declaration_order_and_reads_back) {
  Outer o;
  o.name = "a\"b";
  o.shade = Shade::DarkBlue;
  o.inners = {{1, 0.5f}, {2, 3.0f}};
  o.pair = {4, 5};
  o.weights = {{"y", 1.5}, {"x", 2.0}};
  const std::string text = to_json(o);
  // extra is empty, so its key is absent, while best appears as null. The weights come out as x
  // before y because std::map sorts its keys, whatever order they were added in.
  EXPECT_EQ(text, R"({"name":"a\"b","shade":"dark_blue","inners":[{"n":1,"f":0.5},{"n":2,"f":3.0}],"best":null,)"
                  R"("count":7,"reserved":null,"pair":[4,5],"weights":{"x":2.0,"y":1.5}})");
  auto back = parse_json_as<Outer>(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, o);

  o.best = Inner{9, 1.0f};
  // An empty list is still a value, so it is written as [] and must not read back as absent.
  o.extra = std::vector<int32_t>{};
  const std::string with = to_json(o);
  EXPECT_NE(with.find(R"("best":{"n":9,"f":1.0})"), std::string::npos) << with;
  EXPECT_NE(with.find(R"("count":7,"extra":[],"reserved":null)"), std::string::npos) << with;
  auto back2 = parse_json_as<Outer>(with);
  ASSERT_TRUE(back2) << back2.error();
  EXPECT_EQ(*back2, o);
}

TEST(json_record, reading_rules) {
  struct Row {
    const char* text;
    const char* error;  // nullptr: reads
  };
  // Keys may come in any order and unknown ones are skipped, but a repeated key is an error. When
  // several fields are missing, the first in declaration order is named: with only shade given,
  // that is name and not inners. A variant may also be written as an object with a null value, as
  // in {"red":null}.
  const Row rows[] = {
      {R"({"name":"n","shade":"red","inners":[]})", nullptr},
      {R"({"inners":[],"shade":"red","name":"n","reserved":{"any":[1]},"unknown":5})", nullptr},
      {R"({"name":"n","shade":"red"})", "missing field `inners`"},
      {R"({"shade":"red"})", "missing field `name`"},
      {R"({"name":"n","shade":"blue","inners":[]})",
       "unknown variant `blue`, expected one of `light`, `dark_blue`, `red`"},
      {R"({"name":"n","shade":{"red":null},"inners":[]})", nullptr},
      {R"({"name":"n","shade":{"red":1},"inners":[]})", "invalid type: map, expected a string"},
      {R"({"name":"n","shade":{"pink":null},"inners":[]})",
       "unknown variant `pink`, expected one of `light`, `dark_blue`, `red`"},
      {R"({"name":"n","shade":1,"inners":[]})", "invalid type: integer `1`, expected a string"},
      {R"({"name":"n","shade":"red","inners":[{"n":-1,"f":0}]})", "invalid value: integer `-1`, expected u32"},
      {R"({"name":"n","shade":"red","inners":[{"n":1}]})", "missing field `f`"},
      {R"({"name":"n","shade":"red","inners":[[1,2,3]]})", "invalid length 3, expected fewer elements in array"},
      {R"({"name":"n","shade":"red","inners":[],"count":null})", "invalid type: null, expected i64"},
      {R"({"name":"n","shade":"red","inners":[],"count":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"name":"n","shade":"red","inners":[],"pair":[1]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"name":"n","shade":"red","inners":[],"weights":{"a":"x"}})", "invalid type: string \"x\", expected f64"},
      {R"({"name":"n","name":"m","shade":"red","inners":[]})", "duplicate field `name`"},
      {R"(["n","red",[],null,1,null,null,[1,2],{}])", nullptr},
      {R"(["n","red",[]])", "invalid length 3, expected struct Outer with 9 elements"},
  };
  for (const auto& r : rows) {
    auto v = parse_json_as<Outer>(r.text);
    if (r.error) {
      ASSERT_FALSE(v) << r.text;
      EXPECT_EQ(v.error(), r.error) << r.text;
    } else {
      // gtest evaluates the streamed message only when the check fails, so error() is not asked of
      // a successful result.
      EXPECT_TRUE(v) << r.text << ": " << v.error();
    }
  }
  // Null reads as empty for both optional kinds, and the missing count keeps its 7.
  auto defaults = parse_json_as<Outer>(R"({"name":"n","shade":"red","inners":[],"best":null,"extra":null})");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->count, 7);
  EXPECT_FALSE(defaults->best);
  EXPECT_FALSE(defaults->extra);
}

TEST(json_record, field_codec_and_object_only_records) {
  EXPECT_EQ(to_json(Tagged{3}), R"({"level":"3"})");
  EXPECT_EQ(parse_json_as<Tagged>(R"({"level":"4"})")->level, 4);
  // The codec's own error text reaches the caller unchanged, with no field name added.
  EXPECT_EQ(parse_json_as<Tagged>(R"({"level":"x"})").error(), "bad level");

  EXPECT_EQ(parse_json_as<ObjectOnly>("[1]").error(), "invalid type: sequence, expected struct ObjectOnly");
  EXPECT_EQ(parse_json_as<ObjectOnly>(R"({"x":2})")->x, 2);
}

TEST(json_record, enum_table_both_ways) {
  EXPECT_EQ(enum_text(Shade::Red), "red");
  EXPECT_EQ(enum_from_text<Shade>("dark_blue"), Shade::DarkBlue);
  // Matching uses the table's text and is case-sensitive, so the enumerator's spelling is not
  // accepted.
  EXPECT_EQ(enum_from_text<Shade>("Red"), std::nullopt);
  EXPECT_EQ(to_json(std::vector<Shade>{Shade::Light, Shade::Red}), R"(["light","red"])");
  EXPECT_EQ(to_json(std::optional<Shade>{}), "null");
}
