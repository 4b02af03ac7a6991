#pragma once
// Reading a command's named arguments, one after the other: the first key that
// cannot be read is the one the rejection names, and later keys are not read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/json_reader.hpp"
#include "common/text.hpp"

namespace korvane {

class ArgReader {
 public:
  ArgReader(const JsonValue& args, std::string_view command) : args_(args), command_(command) {}

  // A required key: absent is the missing-key text; null goes to the reader.
  template <class F>
  auto required(std::string_view key, F&& read) -> std::optional<typename decltype(read(std::declval<const JsonValue&>()))::value_type> {
    using T = typename decltype(read(std::declval<const JsonValue&>()))::value_type;
    if (error_) return std::nullopt;
    const JsonValue* v = find(key);
    if (v == nullptr) {
      fail(key, fill("command {} missing required key {}", {command_, key}));
      return std::nullopt;
    }
    auto r = read(*v);
    if (!r) {
      fail(key, r.error());
      return std::nullopt;
    }
    return std::optional<T>(std::move(*r));
  }

  // An optional key: absent or null is none.
  template <class F>
  auto optional(std::string_view key, F&& read)
      -> std::optional<std::optional<typename decltype(read(std::declval<const JsonValue&>()))::value_type>> {
    using T = typename decltype(read(std::declval<const JsonValue&>()))::value_type;
    if (error_) return std::nullopt;
    const JsonValue* v = find(key);
    if (v == nullptr || v->is_null()) return std::optional<std::optional<T>>(std::optional<T>{});
    auto r = read(*v);
    if (!r) {
      fail(key, r.error());
      return std::nullopt;
    }
    return std::optional<std::optional<T>>(std::optional<T>(std::move(*r)));
  }

  bool failed() const { return error_.has_value(); }
  // "invalid args `{key}` for command `{name}`: {reason}"
  const std::string& error() const { return *error_; }

 private:
  const JsonValue* find(std::string_view key) const {
    return args_.kind() == JsonValue::Kind::Object ? args_.find(key) : nullptr;
  }
  void fail(std::string_view key, const std::string& reason) {
    error_ = fill("invalid args `{}` for command `{}`: {}", {key, command_, reason});
  }

  const JsonValue& args_;
  std::string_view command_;
  std::optional<std::string> error_;
};

// Element readers for lists of integers and texts.
template <auto Read>
auto list_of(const JsonValue& v) {
  using T = typename decltype(Read(v))::value_type;
  return read_list<T>(v, Read);
}

}  // namespace korvane
