/*
 * Turns JSON text into a tree of JsonValue and reads typed values and records out of it. Parsing
 * runs the nlohmann event parser over a builder that assembles the tree bottom-up, with a depth
 * limit that either fails or replaces deeper containers by null. The read functions then check a
 * value's kind and range, and read_record matches members to a field table and passes each value
 * to a handler. Failures travel back as plain text, and the first one ends the read.
 */
#include "common/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>

#include "common/text.hpp"

namespace korvane {

// Builds the tree from the parser's events. The values of the open containers
// wait on one stack (an object's as key, value, key, value ...); a closed
// container moves them into one allocation of exactly their number.
class JsonTreeBuilder {
 public:
  using json = nlohmann::json;
  explicit JsonTreeBuilder(JsonDepthLimit limit) : limit_(limit) {}
  JsonValue root;
  // Zero-based indexes of the root's entries below which something was skipped, ascending and
  // without repeats.
  std::vector<size_t> skipped_under;
  std::string error;
  size_t error_position = 0;  // 1-based byte offset of the offending byte

  bool null() { return put(JsonValue()); }
  bool boolean(bool v) { return put(JsonValue::make_bool(v)); }
  bool number_integer(json::number_integer_t v) { return put(JsonValue::make_int(static_cast<int64_t>(v))); }
  bool number_unsigned(json::number_unsigned_t v) { return put(JsonValue::make_uint(static_cast<uint64_t>(v))); }
  // The parser also reports integers too large for 64 bits through this event, so the text as
  // written goes along with the rounded double.
  bool number_float(json::number_float_t v, const json::string_t& raw) {
    return put(JsonValue::make_number(raw, static_cast<double>(v)));
  }
  bool string(json::string_t& v) { return put(JsonValue::make_string(v)); }
  bool binary(json::binary_t&) { return false; }
  // Keys inside a skipped container are dropped. The key of the skipped container itself was
  // pushed before skipping began, and the null put at its end completes the pair.
  bool key(json::string_t& k) {
    if (skipping_ == 0) stack_.push_back(JsonValue::make_string(k));
    return true;
  }
  bool start_object(std::size_t) { return open(true); }
  bool end_object() { return close(JsonValue::Kind::Object); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return close(JsonValue::Kind::Array); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    error_position = position;
    std::string_view what = ex.what();
    // drop the "[json.exception.parse_error.101] " prefix
    if (auto p = what.find("] "); p != std::string_view::npos && what.starts_with("[json.")) what.remove_prefix(p + 2);
    error = std::string(what);
    return false;
  }

 private:
  // Places a finished value: as the root when no container is open, otherwise on the stack, where
  // it waits for its container to close.
  bool put(JsonValue&& v) {
    if (skipping_ > 0) return true;
    if (open_.empty())
      root = std::move(v);
    else
      stack_.push_back(std::move(v));
    return true;
  }
  // Returning false stops the parser. With max_depth 2 the root and a container inside it open
  // normally, and a third level either fails or is skipped. While skipping, only the nesting count
  // is kept, so that the matching close can be recognised.
  bool open(bool object) {
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    if (open_.size() >= limit_.max_depth) {
      if (!limit_.skip_deeper) {
        error = "recursion limit exceeded";
        return false;
      }
      skipping_ = 1;
      note_skipped();
      return true;
    }
    if (open_.empty()) root_is_object_ = object;
    // Everything pushed from this index on belongs to the new container until it closes.
    open_.push_back(stack_.size());
    return true;
  }
  // Notes the root's entry that holds the container being skipped.
  void note_skipped() {
    if (open_.empty()) return;
    // the root's values before that entry's own (an object's as key, value, ..., key)
    const size_t before = (open_.size() > 1 ? open_[1] : stack_.size()) - open_[0];
    // With max_depth 2, {"a":1,"b":{"c":[2]}} has "a", 1, "b", "c" on the stack when the array is
    // met. The inner object starts at 3, so three values come before it, and 3 / 2 gives entry 1,
    // which is "b".
    const size_t entry = root_is_object_ ? before / 2 : before;
    // Entries are met in document order, so comparing with the last one is enough to avoid
    // repeats.
    if (skipped_under.empty() || skipped_under.back() != entry) skipped_under.push_back(entry);
  }
  bool close(JsonValue::Kind k) {
    if (skipping_ > 0) {
      // the skipped container reads as null
      if (--skipping_ == 0) return put(JsonValue());
      return true;
    }
    const size_t start = open_.back();
    open_.pop_back();
    // An object's keys and values lie in pairs, so its member count is half the number of waiting
    // values.
    const size_t n = k == JsonValue::Kind::Array ? stack_.size() - start : (stack_.size() - start) / 2;
    JsonValue v = JsonValue::container(k, n);
    auto it = stack_.begin() + static_cast<std::ptrdiff_t>(start);
    for (size_t i = 0; i < n; ++i) {
      if (k == JsonValue::Kind::Array) {
        // Placement new constructs each child directly in the container's own storage, in document
        // order.
        new (v.child_values() + i) JsonValue(std::move(*it++));
      } else {
        JsonMember* m = new (v.child_members() + i) JsonMember();
        m->key_ = std::move(*it++);
        m->value_ = std::move(*it++);
      }
    }
    // Drops the moved-from values before the container is put, so that it takes their place as a
    // single value of its parent.
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(start), stack_.end());
    return put(std::move(v));
  }

  JsonDepthLimit limit_;
  std::deque<JsonValue> stack_;  // in blocks: growing never copies what waits
  std::vector<size_t> open_;     // where each open container's values start
  bool root_is_object_ = false;
  size_t skipping_ = 0;  // containers open inside the one being skipped, itself included
};

namespace {

using nlohmann::json;

template <class I>
ReadResult<I> read_int(const JsonValue& v, std::string_view expected) {
  using K = JsonValue::Kind;
  auto out_of_range = [&] {
    return err("invalid value: integer `" + v.number_text() + "`, expected " + std::string(expected));
  };
  switch (v.kind()) {
    case K::Int: {
      const int64_t i = v.as_int();
      if (i < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
          (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<I>::max())))
        return out_of_range();
      return static_cast<I>(i);
    }
    case K::Uint:
      if (v.as_uint() > static_cast<uint64_t>(std::numeric_limits<I>::max())) return out_of_range();
      return static_cast<I>(v.as_uint());
    case K::BigInt:
      return out_of_range();
    // Floating-point values end here too: they are a wrong type, not rounded or cut to an integer.
    default:
      return err(invalid_type(v, expected));
  }
}

std::string nul_byte_error(std::string_view text, size_t offset) {
  size_t line = 1, line_start = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return "unexpected NUL byte at line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1);
}

}  // namespace

// Parses exactly one value: the strict flag refuses text after it, and comments are not accepted.
// On failure the partly built tree is discarded with the builder.
ReadResult<JsonDocument> parse_json_document(std::string_view text, JsonDepthLimit limit) {
  if (text.starts_with(kByteOrderMark)) return err(std::string("unexpected byte-order mark at line 1, column 1"));
  // The parser takes a NUL for the end of input: refuse it here unless an
  // earlier fault ends the parse first.
  const size_t nul = text.find('\0');
  JsonTreeBuilder b(limit);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &b, json::input_format_t::json, true, false);
  } catch (const std::exception& e) {
    return err(std::string(e.what()));
  }
  // Positions are 1-based and the NUL offset is 0-based, so a fault at or after the NUL has a
  // position greater than the offset. An earlier fault keeps its own message, as does the depth
  // limit, which leaves the position at 0.
  if (nul != std::string_view::npos && (ok || b.error_position > nul)) return err(nul_byte_error(text, nul));
  if (!ok) return err(b.error.empty() ? std::string("invalid JSON") : b.error);
  return JsonDocument{std::move(b.root), std::move(b.skipped_under)};
}

// Uses the default depth limit and drops the list of skipped entries, so a caller that needs that
// list must call parse_json_document.
ReadResult<JsonValue> parse_json(std::string_view text) {
  KORVANE_TRY(JsonDocument doc, parse_json_document(text, {}));
  return std::move(doc.root);
}

bool is_json_text(std::string_view text) {
  // The parser's own check, which builds nothing and keeps no depth limit.
  return !text.starts_with(kByteOrderMark) && text.find('\0') == std::string_view::npos &&
         json::accept(text.begin(), text.end());
}

std::string describe_unexpected(const JsonValue& v) {
  using K = JsonValue::Kind;
  switch (v.kind()) {
    case K::Null:
      return "null";
    case K::Bool:
      return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case K::Int:
    case K::Uint:
    case K::BigInt:
      return "integer `" + v.number_text() + "`";
    case K::Float:
      // Finite numbers are shown in shortest form, others by their own text.
      return "floating point `" + (std::isfinite(v.as_double()) ? format_shortest(v.as_double()) : v.number_text()) +
             "`";
    case K::String: {
      std::string out = "string ";
      std::string q;
      // quote like JSON so control characters stay readable
      q.push_back('"');
      for (char c : v.str()) {
        // Quotes and backslashes get a backslash, so the closing quote can be told from one inside
        // the value.
        if (c == '"' || c == '\\') q.push_back('\\');
        q.push_back(c);
      }
      q.push_back('"');
      return out + q;
    }
    case K::Array:
      return "sequence";
    case K::Object:
      return "map";
  }
  return "value";
}

// A null given to read_i32 yields "invalid type: null, expected i32".
ReadError invalid_type(const JsonValue& v, std::string_view expected) {
  return "invalid type: " + describe_unexpected(v) + ", expected " + std::string(expected);
}

ReadResult<int32_t> read_i32(const JsonValue& v) {
  return read_int<int32_t>(v, "i32");
}
ReadResult<uint32_t> read_u32(const JsonValue& v) {
  return read_int<uint32_t>(v, "u32");
}
ReadResult<int64_t> read_i64(const JsonValue& v) {
  return read_int<int64_t>(v, "i64");
}
ReadResult<uint64_t> read_u64(const JsonValue& v) {
  return read_int<uint64_t>(v, "u64");
}
ReadResult<uint8_t> read_u8(const JsonValue& v) {
  return read_int<uint8_t>(v, "u8");
}

// Accepts every number kind. Going through double first could round twice and land on a
// neighbouring float, so both paths below produce text for from_chars. Values beyond the float
// range become infinity or zero instead of an error.
ReadResult<float> read_f32(const JsonValue& v) {
  using K = JsonValue::Kind;
  const K k = v.kind();
  if (k != K::Int && k != K::Uint && k != K::BigInt && k != K::Float) return err(invalid_type(v, "f32"));
  // converted from the text as written, so the float is rounded once
  std::string text;
  // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
  // room and its error code can be ignored.
  char digits[24];
  std::string_view s;
  if (k == K::Int || k == K::Uint) {
    auto [end, ec] = k == K::Int ? std::to_chars(digits, digits + sizeof digits, v.as_int())
                                 : std::to_chars(digits, digits + sizeof digits, v.as_uint());
    (void)ec;
    s = std::string_view(digits, static_cast<size_t>(end - digits));
  } else {
    text = v.number_text();
    s = text;
  }
  float f = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
  (void)p;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves f untouched: decide overflow vs underflow from the double
    bool neg = !s.empty() && s[0] == '-';
    double d =
        k == K::Float || k == K::BigInt ? v.as_double() : (k == K::Int ? double(v.as_int()) : double(v.as_uint()));
    // Only the two ends of the range get here, and 1 separates them: 1e39 becomes infinity and
    // 1e-60 becomes zero, each with its sign kept.
    if (std::fabs(d) >= 1.0)
      f = neg ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
      f = neg ? -0.0f : 0.0f;
  }
  return f;
}

// Large integers are rounded without an error: above 2^53 not each one has its own double, so
// 9007199254740993 reads as 9007199254740992.
ReadResult<double> read_f64(const JsonValue& v) {
  using K = JsonValue::Kind;
  switch (v.kind()) {
    case K::Int:
      return static_cast<double>(v.as_int());
    case K::Uint:
      return static_cast<double>(v.as_uint());
    case K::BigInt:
    case K::Float:
      return v.as_double();
    default:
      return err(invalid_type(v, "f64"));
  }
}

ReadResult<std::string> read_string(const JsonValue& v) {
  if (v.kind() != JsonValue::Kind::String) return err(invalid_type(v, "a string"));
  return std::string(v.str());
}

ReadResult<bool> read_bool(const JsonValue& v) {
  if (v.kind() != JsonValue::Kind::Bool) return err(invalid_type(v, "a boolean"));
  return v.as_bool();
}

ReadError missing_field(std::string_view key) {
  return "missing field `" + std::string(key) + "`";
}

ReadError duplicate_field(std::string_view key) {
  return "duplicate field `" + std::string(key) + "`";
}

ReadError invalid_length_record(size_t got, std::string_view record, size_t want) {
  return "invalid length " + std::to_string(got) + ", expected " + std::string(record) + " with " +
         std::to_string(want) + (want == 1 ? " element" : " elements");
}

ReadError invalid_length_fewer(size_t got) {
  return "invalid length " + std::to_string(got) + ", expected fewer elements in array";
}

ReadError invalid_length_tuple(size_t got, size_t want) {
  return "invalid length " + std::to_string(got) + ", expected a tuple of size " + std::to_string(want);
}

// The wording follows the number of choices: none, one, two joined by "or", or a comma-separated
// list from three on.
ReadError unknown_variant(std::string_view got, std::span<const std::string_view> expected) {
  std::string out = "unknown variant `" + std::string(got) + "`, ";
  auto quoted = [](std::string_view s) { return "`" + std::string(s) + "`"; };
  if (expected.empty()) return out + "there are no variants";
  if (expected.size() == 1) return out + "expected " + quoted(expected[0]);
  if (expected.size() == 2) return out + "expected " + quoted(expected[0]) + " or " + quoted(expected[1]);
  out += "expected one of ";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (i) out += ", ";
    out += quoted(expected[i]);
  }
  return out;
}

// Calls on_field with a field's index in the layout and its value. An error may come after earlier
// fields were already handed over, so a caller must not take a partly filled record as complete.
ReadResult<void> read_record(const JsonValue& v, const RecordSpec& layout, const FieldHandler& on_field) {
  const size_t n = layout.fields.size();
  if (v.kind() == JsonValue::Kind::Array && layout.allow_array) {
    const auto items = v.items();
    for (size_t i = 0; i < n; ++i) {
      // The array form goes by position and needs every field, optional ones included: two items
      // for three fields fail at index 2, after the first two were handled.
      if (i >= items.size()) return err(invalid_length_record(items.size(), layout.name, n));
      KORVANE_TRY_VOID(on_field(i, items[i]));
    }
    if (items.size() > n) return err(invalid_length_fewer(items.size()));
    return {};
  }
  if (v.kind() != JsonValue::Kind::Object) return err(invalid_type(v, layout.name));
  std::vector<bool> seen(n, false);
  // As a map, a repeated key is no error and its last value counts. Fields are handled in order of
  // name, so with several bad values the one whose name sorts first is reported, wherever it
  // stands in the text.
  if (layout.as_map) {
    std::vector<const JsonValue*> last(n, nullptr);
    for (const auto& m : v.members())
      for (size_t i = 0; i < n; ++i)
        if (layout.fields[i].name == m.key()) last[i] = &m.value();
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
      if (last[i]) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return layout.fields[a].name < layout.fields[b].name; });
    for (size_t i : order) {
      seen[i] = true;
      KORVANE_TRY_VOID(on_field(i, *last[i]));
    }
  } else {
    for (const auto& m : v.members()) {
      size_t i = 0;
      while (i < n && layout.fields[i].name != m.key()) ++i;
      // Unknown keys are passed over, even when repeated.
      if (i == n) continue;
      // Found before the second value is looked at, so {"a":1,"a":null} reports the duplicate and
      // not a wrong type.
      if (seen[i]) return err(duplicate_field(m.key()));
      seen[i] = true;
      KORVANE_TRY_VOID(on_field(i, m.value()));
    }
  }
  // Runs after the members were handled, so a bad value is reported ahead of a missing field. Of
  // several missing fields the first in layout order is named; absent optional ones get no handler
  // call and keep what the caller put there.
  for (size_t i = 0; i < n; ++i)
    if (!seen[i] && layout.fields[i].presence == Presence::Required) return err(missing_field(layout.fields[i].name));
  return {};
}

}  // namespace korvane
