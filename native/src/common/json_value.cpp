/*
 * Holds a JSON value in 16 bytes: a tag carrying kind and size, plus a payload stored in place or
 * a pointer to one heap block the value owns. The make functions build values, and owns_memory
 * decides from the tag whether release has a block to free. Copies are deep, while a move hands
 * over the block and zeroes the source's tag. as_double, str, number_text and items return zero or
 * empty on a kind they don't serve.
 */
#include "common/json_value.hpp"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "common/text.hpp"

namespace korvane {

namespace {

void* allocate(size_t bytes) {
  return ::operator new(bytes);
}

// A number box: the value read, then the text as written.
void* make_box(double value, std::string_view text) {
  // The text follows the double directly with no terminator; its length lives only in the value's
  // tag.
  void* p = allocate(sizeof(double) + text.size());
  std::memcpy(p, &value, sizeof(double));
  std::memcpy(static_cast<char*>(p) + sizeof(double), text.data(), text.size());
  return p;
}

}  // namespace

static_assert(sizeof(JsonValue) == 16 && sizeof(JsonMember) == 32);

bool JsonValue::owns_memory() const {
  switch (kind()) {
    case Kind::BigInt:
    case Kind::Float:
      return true;
    case Kind::String:
      return size() > kInlineText;
    case Kind::Array:
    case Kind::Object:
      return size() > 0;
    default:
      return false;
  }
}

// Call only when owns_memory() is true, since otherwise p_ holds inline data or no block. Children
// are destroyed before the block that holds them, and the zeroed tag keeps it from being freed
// twice.
void JsonValue::release() noexcept {
  if (kind() == Kind::Array)
    std::destroy_n(child_values(), size());
  else if (kind() == Kind::Object)
    std::destroy_n(child_members(), size());
  ::operator delete(p_.heap);
  tag_ = 0;
}

// The slots are raw memory, yet the tag already counts n elements, so the caller must construct
// every one before the value is released.
JsonValue JsonValue::container(Kind k, size_t n) {
  JsonValue v(k, n);
  if (n > 0) v.p_.heap = allocate(n * (k == Kind::Array ? sizeof(JsonValue) : sizeof(JsonMember)));
  return v;
}

// Overwrites p_ without freeing it, so the target must own nothing on entry.
void JsonValue::copy_from(const JsonValue& o) {
  switch (o.kind()) {
    case Kind::BigInt:
    case Kind::Float:
      p_.heap = make_box(o.as_double(), {static_cast<const char*>(o.p_.heap) + sizeof(double), o.size()});
      break;
    case Kind::String:
      if (o.size() > kInlineText) {
        p_.heap = allocate(o.size());
        std::memcpy(p_.heap, o.p_.heap, o.size());
      } else {
        p_ = o.p_;
      }
      break;
    case Kind::Array: {
      JsonValue c = make_array(std::vector<JsonValue>(o.items().begin(), o.items().end()));
      p_ = c.p_;
      // The block now belongs to this value; clearing the tag stops c's destructor from freeing
      // it.
      c.tag_ = 0;
      break;
    }
    case Kind::Object: {
      JsonValue c = make_object(std::vector<JsonMember>(o.members().begin(), o.members().end()));
      p_ = c.p_;
      c.tag_ = 0;
      break;
    }
    default:
      p_ = o.p_;
  }
  tag_ = o.tag_;
}

JsonValue::JsonValue(const JsonValue& o) {
  p_.u = 0;
  copy_from(o);
}

JsonValue& JsonValue::operator=(const JsonValue& o) {
  if (this != &o) {
    // Copying first means a failed allocation leaves the old value intact, and o may even be a
    // child of this value.
    JsonValue c(o);
    *this = std::move(c);
  }
  return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& o) noexcept {
  if (this != &o) {
    if (owns_memory()) release();
    tag_ = o.tag_;
    p_ = o.p_;
    o.tag_ = 0;
  }
  return *this;
}

JsonValue JsonValue::make_bool(bool b) {
  JsonValue v(Kind::Bool, 0);
  v.p_.b = b;
  return v;
}

JsonValue JsonValue::make_int(int64_t i) {
  JsonValue v(Kind::Int, 0);
  v.p_.i = i;
  return v;
}

JsonValue JsonValue::make_uint(uint64_t u) {
  // Keeps one form per number: 5 becomes Int, and Uint holds only values from 9223372036854775808
  // up.
  if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return make_int(static_cast<int64_t>(u));
  JsonValue v(Kind::Uint, 0);
  v.p_.u = u;
  return v;
}

JsonValue JsonValue::make_number(std::string_view text, double value) {
  // Judged by spelling, not value: `1e3` is Float though whole.
  const bool integer_literal = text.find_first_of(".eE") == std::string_view::npos;
  JsonValue v(integer_literal ? Kind::BigInt : Kind::Float, text.size());
  v.p_.heap = make_box(value, text);
  return v;
}

JsonValue JsonValue::make_string(std::string_view text) {
  JsonValue v(Kind::String, text.size());
  if (text.size() > kInlineText) {
    v.p_.heap = allocate(text.size());
    std::memcpy(v.p_.heap, text.data(), text.size());
  } else if (!text.empty()) {
    std::memcpy(v.p_.text, text.data(), text.size());
  }
  return v;
}

JsonValue JsonValue::make_array(std::vector<JsonValue> items) {
  JsonValue v = container(Kind::Array, items.size());
  for (size_t i = 0; i < items.size(); ++i) new (v.child_values() + i) JsonValue(std::move(items[i]));
  return v;
}

JsonValue JsonValue::make_object(std::vector<JsonMember> members) {
  JsonValue v = container(Kind::Object, members.size());
  for (size_t i = 0; i < members.size(); ++i) new (v.child_members() + i) JsonMember(std::move(members[i]));
  return v;
}

double JsonValue::as_double() const {
  if (kind() != Kind::BigInt && kind() != Kind::Float) return 0;
  double d = 0;
  std::memcpy(&d, p_.heap, sizeof d);
  return d;
}

std::string_view JsonValue::str() const {
  if (kind() != Kind::String) return {};
  // The view borrows from this value; for short text it points into the object itself, so moving
  // the value invalidates it.
  if (size() > kInlineText) return {static_cast<const char*>(p_.heap), size()};
  return {p_.text, size()};
}

std::string JsonValue::number_text() const {
  switch (kind()) {
    case Kind::Int:
      return to_decimal(p_.i);
    case Kind::Uint:
      return to_decimal(p_.u);
    case Kind::BigInt:
    case Kind::Float:
      return std::string(static_cast<const char*>(p_.heap) + sizeof(double), size());
    default:
      return {};
  }
}

std::span<const JsonValue> JsonValue::items() const {
  if (kind() != Kind::Array) return {};
  return {child_values(), size()};
}

const JsonValue* JsonValue::find(std::string_view k) const {
  const JsonValue* found = nullptr;
  // Scans to the end so the last duplicate wins: in {"a":1,"a":2}, "a" finds 2.
  for (const auto& m : members())
    if (m.key() == k) found = &m.value();
  return found;
}

}  // namespace korvane
