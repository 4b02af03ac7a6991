#include "common/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/text.hpp"

namespace korvane {
namespace {

using nlohmann::json;

// Builds a JsonValue tree; keeps duplicate keys and raw number text.
class DomBuilder : public nlohmann::json_sax<json> {
 public:
  JsonValue root;
  std::string error;

  bool null() override { return put(JsonValue{}); }
  bool boolean(bool v) override {
    JsonValue x;
    x.kind = JsonValue::Kind::Bool;
    x.b = v;
    return put(std::move(x));
  }
  bool number_integer(number_integer_t v) override {
    JsonValue x;
    x.kind = JsonValue::Kind::Int;
    x.i = v;
    x.s = to_decimal(static_cast<int64_t>(v));
    return put(std::move(x));
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonValue x;
    if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      x.kind = JsonValue::Kind::Int;
      x.i = static_cast<int64_t>(v);
    } else {
      x.kind = JsonValue::Kind::Uint;
      x.u = v;
    }
    x.s = to_decimal(static_cast<uint64_t>(v));
    return put(std::move(x));
  }
  bool number_float(number_float_t v, const string_t& raw) override {
    JsonValue x;
    bool integer_literal = raw.find_first_of(".eE") == std::string::npos;
    x.kind = integer_literal ? JsonValue::Kind::BigInt : JsonValue::Kind::Float;
    x.d = v;
    x.s = raw;
    return put(std::move(x));
  }
  bool string(string_t& v) override {
    JsonValue x;
    x.kind = JsonValue::Kind::String;
    x.s = std::move(v);
    return put(std::move(x));
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    JsonValue x;
    x.kind = JsonValue::Kind::Object;
    return open(std::move(x));
  }
  bool key(string_t& k) override {
    stack_.back()->members.push_back(JsonMember{std::move(k), JsonValue{}});
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    JsonValue x;
    x.kind = JsonValue::Kind::Array;
    return open(std::move(x));
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  size_t error_position = 0;  // 1-based byte offset of the offending byte

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error_position = position;
    std::string_view what = ex.what();
    // drop the "[json.exception.parse_error.101] " prefix
    if (auto p = what.find("] "); p != std::string_view::npos && what.starts_with("[json.")) what.remove_prefix(p + 2);
    error = std::string(what);
    return false;
  }

 private:
  JsonValue* slot() {
    if (stack_.empty()) return &root;
    JsonValue* top = stack_.back();
    if (top->kind == JsonValue::Kind::Array) {
      top->items.emplace_back();
      return &top->items.back();
    }
    return &top->members.back().value;
  }
  bool put(JsonValue&& v) {
    *slot() = std::move(v);
    return true;
  }
  bool open(JsonValue&& v) {
    // bounds the recursion of later reads and of destruction
    if (stack_.size() >= kMaxDepth) {
      error = "recursion limit exceeded";
      return false;
    }
    JsonValue* s = slot();
    *s = std::move(v);
    stack_.push_back(s);
    return true;
  }
  static constexpr size_t kMaxDepth = 128;
  std::vector<JsonValue*> stack_;
};

template <class I>
ReadResult<I> read_int(const JsonValue& v, std::string_view expected) {
  using K = JsonValue::Kind;
  auto out_of_range = [&] { return err("invalid value: integer `" + v.s + "`, expected " + std::string(expected)); };
  switch (v.kind) {
    case K::Int:
      if (v.i < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
          (v.i > 0 && static_cast<uint64_t>(v.i) > static_cast<uint64_t>(std::numeric_limits<I>::max())))
        return out_of_range();
      return static_cast<I>(v.i);
    case K::Uint:
      if (v.u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return out_of_range();
      return static_cast<I>(v.u);
    case K::BigInt:
      return out_of_range();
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

const JsonValue* JsonValue::find(std::string_view k) const {
  const JsonValue* found = nullptr;
  for (const auto& [key, val] : members)
    if (key == k) found = &val;
  return found;
}

ReadResult<JsonValue> parse_json(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return err(std::string("unexpected byte-order mark at line 1, column 1"));
  // The parser takes a NUL for the end of input: refuse it here unless an
  // earlier fault ends the parse first.
  const size_t nul = text.find('\0');
  DomBuilder b;
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &b, json::input_format_t::json, true, false);
  } catch (const std::exception& e) {
    return err(std::string(e.what()));
  }
  if (nul != std::string_view::npos && (ok || b.error_position > nul)) return err(nul_byte_error(text, nul));
  if (!ok) return err(b.error.empty() ? std::string("invalid JSON") : b.error);
  return std::move(b.root);
}

std::string describe_unexpected(const JsonValue& v) {
  using K = JsonValue::Kind;
  switch (v.kind) {
    case K::Null:
      return "null";
    case K::Bool:
      return v.b ? "boolean `true`" : "boolean `false`";
    case K::Int:
    case K::Uint:
    case K::BigInt:
      return "integer `" + v.s + "`";
    case K::Float:
      return "floating point `" + (std::isfinite(v.d) ? format_shortest(v.d) : v.s) + "`";
    case K::String: {
      std::string out = "string ";
      std::string q;
      // quote like JSON so control characters stay readable
      q.push_back('"');
      for (char c : v.s) {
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

ReadResult<float> read_f32(const JsonValue& v) {
  using K = JsonValue::Kind;
  if (v.kind != K::Int && v.kind != K::Uint && v.kind != K::BigInt && v.kind != K::Float)
    return err(invalid_type(v, "f32"));
  float f = 0;
  auto [p, ec] = std::from_chars(v.s.data(), v.s.data() + v.s.size(), f);
  (void)p;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves f untouched: decide overflow vs underflow from the double
    bool neg = !v.s.empty() && v.s[0] == '-';
    double d = v.kind == K::Float || v.kind == K::BigInt ? v.d : (v.kind == K::Int ? double(v.i) : double(v.u));
    if (std::fabs(d) >= 1.0)
      f = neg ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
      f = neg ? -0.0f : 0.0f;
  }
  return f;
}

ReadResult<double> read_f64(const JsonValue& v) {
  using K = JsonValue::Kind;
  switch (v.kind) {
    case K::Int:
      return static_cast<double>(v.i);
    case K::Uint:
      return static_cast<double>(v.u);
    case K::BigInt:
    case K::Float:
      return v.d;
    default:
      return err(invalid_type(v, "f64"));
  }
}

ReadResult<std::string> read_string(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::String) return err(invalid_type(v, "a string"));
  return v.s;
}

ReadResult<bool> read_bool(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Bool) return err(invalid_type(v, "a boolean"));
  return v.b;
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

ReadResult<void> read_record(const JsonValue& v, const RecordSpec& layout, const FieldHandler& on_field) {
  const size_t n = layout.fields.size();
  if (v.kind == JsonValue::Kind::Array && layout.allow_array) {
    for (size_t i = 0; i < n; ++i) {
      if (i >= v.items.size()) return err(invalid_length_record(v.items.size(), layout.name, n));
      KORVANE_TRY_VOID(on_field(i, v.items[i]));
    }
    if (v.items.size() > n) return err(invalid_length_fewer(v.items.size()));
    return {};
  }
  if (v.kind != JsonValue::Kind::Object) return err(invalid_type(v, layout.name));
  std::vector<bool> seen(n, false);
  if (layout.as_map) {
    std::vector<const JsonValue*> last(n, nullptr);
    for (const auto& [k, x] : v.members)
      for (size_t i = 0; i < n; ++i)
        if (layout.fields[i].name == k) last[i] = &x;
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
    for (const auto& [k, x] : v.members) {
      size_t i = 0;
      while (i < n && layout.fields[i].name != k) ++i;
      if (i == n) continue;
      if (seen[i]) return err(duplicate_field(k));
      seen[i] = true;
      KORVANE_TRY_VOID(on_field(i, x));
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (!seen[i] && layout.fields[i].presence == Presence::Required) return err(missing_field(layout.fields[i].name));
  return {};
}

}  // namespace korvane
