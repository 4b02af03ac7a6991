#pragma once
// The value type of the JSON reader (common/json_reader.hpp): one compact
// document that keeps duplicate keys and the text of numbers as written.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

class JsonMember;

// One JSON value in 16 bytes: a kind with a size (text length or child count)
// and one payload word. Texts of up to 8 bytes sit in the value itself; longer
// texts, numbers written with a fraction, an exponent or beyond 64 bits (value
// and text as written) and children each take one allocation of exactly their
// size. Values own their children; a copy is deep.
class JsonValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Uint, BigInt, Float, String, Array, Object };

  JsonValue() noexcept { p_.u = 0; }
  JsonValue(const JsonValue& o);
  JsonValue(JsonValue&& o) noexcept : tag_(o.tag_), p_(o.p_) { o.tag_ = 0; }
  JsonValue& operator=(const JsonValue& o);
  JsonValue& operator=(JsonValue&& o) noexcept;
  ~JsonValue() {
    if (owns_memory()) release();
  }

  static JsonValue make_bool(bool b);
  static JsonValue make_int(int64_t v);
  static JsonValue make_uint(uint64_t v);  // Int when it fits in int64
  // BigInt when `text` is an integer literal (no ".", "e" or "E"), else Float.
  static JsonValue make_number(std::string_view text, double value);
  static JsonValue make_string(std::string_view text);
  static JsonValue make_array(std::vector<JsonValue> items);
  static JsonValue make_object(std::vector<JsonMember> members);

  Kind kind() const { return static_cast<Kind>(tag_ & 0xff); }
  bool is_null() const { return kind() == Kind::Null; }
  bool as_bool() const { return kind() == Kind::Bool && p_.b; }
  int64_t as_int() const { return kind() == Kind::Int ? p_.i : 0; }
  uint64_t as_uint() const { return kind() == Kind::Uint ? p_.u : 0; }
  double as_double() const;  // BigInt and Float: the value read; 0 otherwise
  // String: the decoded text; empty for other kinds.
  std::string_view str() const;
  // Int, Uint, BigInt, Float: the number as written (Int and Uint in plain
  // decimal); empty for other kinds.
  std::string number_text() const;
  std::span<const JsonValue> items() const;     // Array; empty for other kinds
  std::span<const JsonMember> members() const;  // Object, in document order, duplicates kept
  // Last member named `k` (map semantics), or null.
  const JsonValue* find(std::string_view k) const;

 private:
  friend class JsonTreeBuilder;
  static constexpr size_t kInlineText = 8;

  JsonValue(Kind k, size_t size) noexcept : tag_(static_cast<uint64_t>(k) | (static_cast<uint64_t>(size) << 8)) {
    p_.u = 0;
  }
  size_t size() const { return static_cast<size_t>(tag_ >> 8); }
  bool owns_memory() const;
  void release() noexcept;
  void copy_from(const JsonValue& o);
  // Uninitialised room for `n` children of an Array (JsonValue) or Object (JsonMember).
  static JsonValue container(Kind k, size_t n);
  JsonValue* child_values() const { return static_cast<JsonValue*>(p_.heap); }
  JsonMember* child_members() const;

  uint64_t tag_ = 0;  // kind in the low byte, size above it
  union {
    bool b;
    int64_t i;
    uint64_t u;
    char text[kInlineText];
    void* heap;  // long text, number box, children
  } p_;
};

class JsonMember {
 public:
  JsonMember() = default;
  JsonMember(std::string_view key, JsonValue value) : key_(JsonValue::make_string(key)), value_(std::move(value)) {}
  std::string_view key() const { return key_.str(); }
  const JsonValue& value() const { return value_; }

 private:
  friend class JsonValue;
  friend class JsonTreeBuilder;
  JsonValue key_;  // a String
  JsonValue value_;
};

inline std::span<const JsonMember> JsonValue::members() const {
  if (kind() != Kind::Object) return {};
  return {child_members(), size()};
}

inline JsonMember* JsonValue::child_members() const {
  return static_cast<JsonMember*>(p_.heap);
}

}  // namespace korvane
