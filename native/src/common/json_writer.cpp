/*
 * Builds compact JSON by appending to one string. Each value method first calls before_value,
 * which decides on a comma from the stack of open containers and the after-key flag; key writes
 * its own comma and sets that flag. Begin and end calls must pair up, and key needs an open
 * object, because both use the top of the stack.
 */
#include "common/json_writer.hpp"

#include <algorithm>
#include <cmath>

#include "common/json_value.hpp"
#include "common/text.hpp"

namespace korvane {

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  // Outlives the if below because s then points into it for the rest of the function.
  std::string clean;
  if (!is_valid_utf8(s)) {
    clean = utf8_lossy(s);
    s = clean;
  }
  out.push_back('"');
  for (char ch : s) {
    // Where plain char is signed, UTF-8 bytes above 0x7F would be negative, pass the
    // control-character test and index hex out of range.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

// Passes v on as a float: widened to double, 0.1f is 0.10000000149011612, which needs far more
// digits.
void append_json_f32(std::string& out, float v) {
  if (!std::isfinite(v))
    out += "null";
  else
    out += format_shortest(v);
}

void append_json_f64(std::string& out, double v) {
  if (!std::isfinite(v))
    out += "null";
  else
    out += format_shortest(v);
}

// For [1,2], begin_array pushes true; 1 finds true, writes no comma and sets false; 2 finds false
// and writes one. After a key the flag is used up instead, and at top level the empty stack means
// no comma.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::begin_object() {
  // Must run before the push, since it marks the parent container and not the new one.
  before_value();
  out_.push_back('{');
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_.push_back('}');
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  before_value();
  out_.push_back('[');
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_.push_back(']');
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
  if (!first_.back()) out_.push_back(',');
  first_.back() = false;
  append_json_string(out_, k);
  out_.push_back(':');
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::str(std::string_view s) {
  before_value();
  append_json_string(out_, s);
  return *this;
}

JsonWriter& JsonWriter::i64(int64_t v) {
  before_value();
  out_ += to_decimal(v);
  return *this;
}

JsonWriter& JsonWriter::u64(uint64_t v) {
  before_value();
  out_ += to_decimal(v);
  return *this;
}

JsonWriter& JsonWriter::f32(float v) {
  before_value();
  append_json_f32(out_, v);
  return *this;
}

JsonWriter& JsonWriter::f64(double v) {
  before_value();
  append_json_f64(out_, v);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool v) {
  before_value();
  out_ += v ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  before_value();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  before_value();
  out_ += json;
  return *this;
}

JsonWriter& JsonWriter::value(const JsonValue& v) {
  using K = JsonValue::Kind;
  switch (v.kind()) {
    case K::Null:
      return null();
    case K::Bool:
      return boolean(v.as_bool());
    case K::Int:
      return i64(v.as_int());
    case K::Uint:
      return u64(v.as_uint());
    case K::BigInt:
    // Digits beyond a double's precision are lost here, so the output can differ from
    // number_text().
    case K::Float:
      return f64(v.as_double());
    case K::String:
      return str(v.str());
    case K::Array:
      begin_array();
      for (const auto& x : v.items()) value(x);
      return end_array();
    case K::Object: {
      std::vector<const JsonMember*> order;
      order.reserve(v.members().size());
      for (const auto& m : v.members()) order.push_back(&m);
      // Stable, so members of equal name stay in document order and the last of each run is the
      // one to keep.
      std::stable_sort(order.begin(), order.end(),
                       [](const JsonMember* a, const JsonMember* b) { return a->key() < b->key(); });
      begin_object();
      // Writes a member only when the next one has another name: b:1, a:2, b:3 sorts to a:2, b:1,
      // b:3 and gives {"a":2,"b":3}.
      for (size_t i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || order[i + 1]->key() != order[i]->key())
          key(order[i]->key()).value(order[i]->value());
      return end_object();
    }
  }
  return null();
}

}  // namespace korvane
