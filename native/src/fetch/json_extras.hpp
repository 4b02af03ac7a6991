#pragma once
// Codecs of the peer documents' special fields.
#include <string>

#include "common/json_record.hpp"

namespace korvane {

// A text where JSON null reads as the empty text.
struct NullAsEmptyText {
  static void write(JsonWriter& w, const std::string& v) { w.str(v); }
  static ReadResult<std::string> read(const JsonValue& v) {
    if (v.is_null()) return std::string();
    return read_string(v);
  }
};

// A value of any kind that is only checked to be JSON; never written.
struct IgnoredJson {};
template <>
struct JsonCodec<IgnoredJson> {
  static void write(JsonWriter& w, const IgnoredJson&) { w.null(); }
  static ReadResult<IgnoredJson> read(const JsonValue&) { return IgnoredJson{}; }
};

// A list whose elements may be anything; only its length is kept.
struct IgnoredList {
  size_t size = 0;
};
template <>
struct JsonCodec<IgnoredList> {
  static void write(JsonWriter& w, const IgnoredList&) { w.begin_array().end_array(); }
  static ReadResult<IgnoredList> read(const JsonValue& v) {
    if (v.kind() != JsonValue::Kind::Array) return err(invalid_type(v, "a sequence"));
    return IgnoredList{v.items().size()};
  }
};

}  // namespace korvane
