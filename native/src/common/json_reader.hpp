#pragma once
// The strict JSON reader of records (command arguments, stored JSON columns,
// peer records). parse_json builds a compact document (common/json_value.hpp)
// that keeps duplicate keys and the text of numbers as written; the read_*
// helpers turn values into fields with the error texts every reader shares:
//   missing field `kills`             duplicate field `kills`
//   invalid type: string "x", expected struct ThreatAnalysisInput
//   invalid length 7, expected struct ThreatAnalysisInput with 8 elements
//   invalid length 9, expected fewer elements in array
//   invalid value: integer `2147483648`, expected i32
//   invalid type: floating point `2.0`, expected i32
// The large model file has a streaming reader of its own.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_value.hpp"
#include "common/result.hpp"

namespace korvane {

using ReadError = std::string;
template <class T>
using ReadResult = Result<T, ReadError>;

// Containers open at once in what parse_json reads; one more is "recursion
// limit exceeded". It bounds the recursion of later reads, copies and destruction.
inline constexpr size_t kJsonMaxDepth = 128;
// UTF-8's byte-order mark, which the reader refuses.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whole-text parse: only whitespace around the root value, no byte-order mark,
// no raw NUL byte anywhere ("unexpected NUL byte at line 1, column 4").
ReadResult<JsonValue> parse_json(std::string_view text);

struct JsonDepthLimit {
  size_t max_depth = kJsonMaxDepth;  // containers open at once, at least 1
  bool skip_deeper = false;          // a deeper container reads as null instead of failing the read
};
// The root, and with skip_deeper the entries of the root (item or member
// index, ascending, each once) under which a container was skipped.
struct JsonDocument {
  JsonValue root;
  std::vector<size_t> skipped_under;
};
// parse_json under another depth limit.
ReadResult<JsonDocument> parse_json_document(std::string_view text, JsonDepthLimit limit);

// True when `text` is one JSON value by parse_json's rules, nested to any
// depth; nothing is built.
bool is_json_text(std::string_view text);

// "string \"x\"", "integer `5`", "floating point `2.0`", "boolean `true`", "null", "sequence", "map".
std::string describe_unexpected(const JsonValue& v);
ReadError invalid_type(const JsonValue& v, std::string_view expected);

ReadResult<int32_t> read_i32(const JsonValue& v);
ReadResult<uint32_t> read_u32(const JsonValue& v);
ReadResult<int64_t> read_i64(const JsonValue& v);
ReadResult<uint64_t> read_u64(const JsonValue& v);
ReadResult<uint8_t> read_u8(const JsonValue& v);
ReadResult<float> read_f32(const JsonValue& v);  // any number, converted from its text
ReadResult<double> read_f64(const JsonValue& v);
ReadResult<std::string> read_string(const JsonValue& v);
ReadResult<bool> read_bool(const JsonValue& v);

template <class T, class F>
ReadResult<std::vector<T>> read_list(const JsonValue& v, F&& elem) {
  if (v.kind() != JsonValue::Kind::Array) return err(invalid_type(v, "a sequence"));
  std::vector<T> out;
  out.reserve(v.items().size());
  for (const auto& x : v.items()) {
    KORVANE_TRY(auto e, elem(x));
    out.push_back(std::move(e));
  }
  return out;
}

// Absent (nullptr) or null gives none.
template <class T, class F>
ReadResult<std::optional<T>> read_optional(const JsonValue* v, F&& inner) {
  if (v == nullptr || v->is_null()) return std::optional<T>{};
  KORVANE_TRY(auto x, inner(*v));
  return std::optional<T>{std::move(x)};
}

// A JSON object read as a map: every key accepted, the later entry wins.
template <class T, class F>
ReadResult<std::map<std::string, T>> read_map(const JsonValue& v, F&& value) {
  if (v.kind() != JsonValue::Kind::Object) return err(invalid_type(v, "a map"));
  std::map<std::string, T> out;
  for (const auto& m : v.members()) {
    KORVANE_TRY(auto e, value(m.value()));
    out.insert_or_assign(std::string(m.key()), std::move(e));
  }
  return out;
}

// How a record's key may be absent. Optional and Omitted: absent or null is
// none (Omitted is also left out of the written form when none); Defaulted:
// absent keeps the default.
enum class Presence { Required, Optional, Defaulted, Omitted };

struct FieldSpec {
  std::string_view name;
  Presence presence = Presence::Required;
};

struct RecordSpec {
  std::string_view name;  // expected-type text: "struct KDA"
  std::span<const FieldSpec> fields;
  bool allow_array = true;  // the record may come as an array of its values in field order
  // The object read as a map (as a command argument is): a repeated key keeps
  // its last value, and the keys are examined in ascending byte order.
  bool as_map = false;
};

// Reads one record: an object (declared keys in any order, undeclared skipped,
// a declared key twice is an error) or, when allowed, an array of exactly
// fields.size() values. `on_field(i, value)` converts field i in document order
// (in key order when `as_map`).
// After the object, the first missing Required field (field order) is an
// error; the others are left to the caller's defaults. Records declared with
// JsonRecord (json_record.hpp) are read through this.
using FieldHandler = std::function<ReadResult<void>(size_t, const JsonValue&)>;
ReadResult<void> read_record(const JsonValue& v, const RecordSpec& layout, const FieldHandler& on_field);

// The shared error texts.
ReadError missing_field(std::string_view key);    // missing field `kills`
ReadError duplicate_field(std::string_view key);  // duplicate field `kills`
// invalid length 7, expected struct ThreatAnalysisInput with 8 elements
ReadError invalid_length_record(size_t got, std::string_view record, size_t want);
// invalid length 9, expected fewer elements in array
ReadError invalid_length_fewer(size_t got);
// invalid length 1, expected a tuple of size 2
ReadError invalid_length_tuple(size_t got, size_t want);
// unknown variant `x`, expected one of `a`, `b`, `c`
ReadError unknown_variant(std::string_view got, std::span<const std::string_view> expected);

}  // namespace korvane
