#pragma once
// Reading a command's arguments into its declared record (common/json_record.hpp),
// the fields one after the other in declaration order: the first key that
// cannot be read is the one the rejection names, and later keys are not read.
//   a required key absent: "command {name} missing required key {key}"; null goes to its reader
//   an optional key absent or null: none
//   a key given twice: its later value; arguments that are not an object: every key absent
// Every rejection reads "invalid args `{key}` for command `{name}`: {reason}".
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/json_reader.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"
#include "common/text.hpp"

namespace korvane {

namespace args_detail {

template <class T, class M, class Codec>
Result<void, std::string> read_arg(T& out, const Field<T, M, Codec>& f, const JsonValue& args,
                                   std::string_view command) {
  const JsonValue* v = args.kind() == JsonValue::Kind::Object ? args.find(f.key) : nullptr;
  std::string reason;
  if (v == nullptr) {
    if (f.presence != Presence::Required) return {};
    reason = fill("command {} missing required key {}", {command, f.key});
  } else {
    auto r = Field<T, M, Codec>::codec::read(*v);
    if (r) {
      out.*(f.member) = std::move(*r);
      return {};
    }
    reason = std::move(r).error();
  }
  return err(fill("invalid args `{}` for command `{}`: {}", {f.key, command, reason}));
}

}  // namespace args_detail

template <DeclaredRecord T>
Result<T, std::string> read_args(const JsonValue& args, std::string_view command) {
  T out{};
  Result<void, std::string> read;
  std::apply(
      [&](const auto&... f) { (void)(static_cast<bool>(read = args_detail::read_arg(out, f, args, command)) && ...); },
      JsonRecord<T>::fields);
  if (!read) return err(std::move(read).error());
  return out;
}

}  // namespace korvane
