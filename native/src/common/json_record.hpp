#pragma once
// Records described once. A record lists its keys in order, each with its
// member and kind; the generic writer and the strict reader both follow that
// list. Enumerations have one text table used both ways.
//
//   struct KDA { int32_t kills = 0; int32_t deaths = 0; int32_t assists = 0; };
//   template <>
//   struct JsonRecord<KDA> {
//     static constexpr std::string_view name = "struct KDA";  // the expected-type text of errors
//     static constexpr auto fields = std::tuple{
//         field("kills", &KDA::kills),
//         field("deaths", &KDA::deaths),
//         field("assists", &KDA::assists),
//     };
//     // static constexpr bool allow_array = false;  // refuse the array-of-values form
//     // static constexpr bool as_map = true;  // object read as a map: last duplicate wins,
//     //                                       // keys examined in ascending byte order
//   };
//
//   enum class Tier { Fed, Even };
//   template <>
//   struct JsonEnum<Tier> {
//     static constexpr std::array values = {std::pair{Tier::Fed, std::string_view("fed")},
//                                           std::pair{Tier::Even, std::string_view("even")}};
//   };
//
//   std::string text = to_json(kda);                 // {"kills":1,"deaths":0,"assists":2}
//   ReadResult<KDA> k = parse_json_as<KDA>(text);     // or read_json<KDA>(json_value)
//   std::string_view t = enum_text(Tier::Fed);        // "fed"
//
// Field kinds:
//   field(key, &C::m)           required; always written
//   optional_field(key, &C::m)  std::optional member: absent or null reads as none, none is written null
//   defaulted_field(key, &C::m) absent keeps the member's default; always written
//   omitted_field(key, &C::m)   std::optional member: absent or null reads as none, none is left out
//   null_field<C>(key)          a reserved key with no member: written null, its value skipped on reading
//   lenient_field(key, &C::m)   as optional_field, and a value it cannot read (another type) reads as none
// A member type is read and written by JsonCodec<M>: integers (signed ones
// written through i64, unsigned through u64, each read with its range rule),
// float and double, bool, std::string, std::optional, std::vector, std::pair
// (an array of two), std::map<std::string, T> (an object), declared records and
// enumerations. A type with a shape of its own specialises JsonCodec<T> with
// `static void write(JsonWriter&, const T&)` and `static ReadResult<T> read(const JsonValue&)`;
// one field can take another codec: field<MyCodec>(key, &C::m).
//
// Readers of their own (the streaming model-file reader) can walk the same
// declaration: JsonRecord<T>::fields holds (key, member, presence) in order,
// record_field_specs<T> the keys with their kinds, and the error texts come from
// missing_field / duplicate_field / invalid_length_* / invalid_type in json_reader.hpp.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"

namespace korvane {

template <class T>
struct JsonRecord;  // specialise per record
template <class E>
struct JsonEnum;  // specialise per enumeration
template <class T>
struct JsonCodec;  // how one type is read and written

namespace record_detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
}  // namespace record_detail

template <class T>
concept DeclaredRecord = requires {
  JsonRecord<T>::name;
  JsonRecord<T>::fields;
};
template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires {
  JsonEnum<E>::values;
};

// ---- enumerations

template <DeclaredEnum E>
constexpr std::string_view enum_text(E e) {
  for (const auto& [v, t] : JsonEnum<E>::values)
    if (v == e) return t;
  return JsonEnum<E>::values[0].second;
}

template <DeclaredEnum E>
constexpr std::optional<E> enum_from_text(std::string_view s) {
  for (const auto& [v, t] : JsonEnum<E>::values)
    if (t == s) return v;
  return std::nullopt;
}

// ---- fields

struct UseDefaultCodec {};

template <class C, class M, class Codec = UseDefaultCodec>
struct Field {
  using record_type = C;
  using member_type = M;
  using codec = std::conditional_t<std::is_same_v<Codec, UseDefaultCodec>, JsonCodec<M>, Codec>;
  std::string_view key;
  M C::*member;
  Presence presence;
};

template <class C>
struct NullField {
  std::string_view key;
  static constexpr Presence presence = Presence::Optional;
};

template <class Codec = UseDefaultCodec, class C, class M>
constexpr Field<C, M, Codec> field(std::string_view key, M C::*member) {
  return {key, member, Presence::Required};
}
template <class Codec = UseDefaultCodec, class C, class M>
constexpr Field<C, std::optional<M>, Codec> optional_field(std::string_view key, std::optional<M> C::*member) {
  return {key, member, Presence::Optional};
}
template <class Codec = UseDefaultCodec, class C, class M>
constexpr Field<C, M, Codec> defaulted_field(std::string_view key, M C::*member) {
  return {key, member, Presence::Defaulted};
}
template <class Codec = UseDefaultCodec, class C, class M>
constexpr Field<C, std::optional<M>, Codec> omitted_field(std::string_view key, std::optional<M> C::*member) {
  return {key, member, Presence::Omitted};
}
template <class C>
constexpr NullField<C> null_field(std::string_view key) {
  return {key};
}

// The codec of lenient_field: Codec's reading, with a value it refuses read as none.
template <class M, class Codec>
struct LenientCodec {
  using inner = std::conditional_t<std::is_same_v<Codec, UseDefaultCodec>, JsonCodec<std::optional<M>>, Codec>;
  static void write(JsonWriter& w, const std::optional<M>& v) { inner::write(w, v); }
  static ReadResult<std::optional<M>> read(const JsonValue& v) {
    auto r = inner::read(v);
    if (!r) return std::optional<M>{};
    return std::move(*r);
  }
};

template <class Codec = UseDefaultCodec, class C, class M>
constexpr Field<C, std::optional<M>, LenientCodec<M, Codec>> lenient_field(std::string_view key,
                                                                           std::optional<M> C::*member) {
  return {key, member, Presence::Optional};
}

// The keys of a record with their kinds, in declaration order.
template <DeclaredRecord T>
inline constexpr auto record_field_specs = std::apply(
    [](const auto&... f) {
      return std::array<FieldSpec, sizeof...(f)>{FieldSpec{f.key, f.presence}...};
    },
    JsonRecord<T>::fields);

template <DeclaredRecord T>
constexpr bool record_allows_array() {
  if constexpr (requires { JsonRecord<T>::allow_array; })
    return JsonRecord<T>::allow_array;
  else
    return true;
}

template <DeclaredRecord T>
constexpr bool record_reads_as_map() {
  if constexpr (requires { JsonRecord<T>::as_map; })
    return JsonRecord<T>::as_map;
  else
    return false;
}

// ---- entry points

template <class T>
void write_json(JsonWriter& w, const T& v) {
  JsonCodec<T>::write(w, v);
}

template <class T>
std::string to_json(const T& v) {
  JsonWriter w;
  JsonCodec<T>::write(w, v);
  return w.take();
}

template <class T>
ReadResult<T> read_json(const JsonValue& v) {
  return JsonCodec<T>::read(v);
}

template <class T>
ReadResult<T> parse_json_as(std::string_view text) {
  KORVANE_TRY(const JsonValue& doc, parse_json(text));
  return JsonCodec<T>::read(doc);
}

// ---- codecs

template <class I>
requires std::is_integral_v<I> &&(!std::is_same_v<I, bool>)struct JsonCodec<I> {
  static void write(JsonWriter& w, I v) {
    if constexpr (std::is_signed_v<I>)
      w.i64(static_cast<int64_t>(v));
    else
      w.u64(static_cast<uint64_t>(v));
  }
  static ReadResult<I> read(const JsonValue& v) {
    if constexpr (std::is_same_v<I, int32_t>)
      return read_i32(v);
    else if constexpr (std::is_same_v<I, uint32_t>)
      return read_u32(v);
    else if constexpr (std::is_same_v<I, int64_t>)
      return read_i64(v);
    else if constexpr (std::is_same_v<I, uint64_t>)
      return read_u64(v);
    else if constexpr (std::is_same_v<I, uint8_t>)
      return read_u8(v);
    else
      static_assert(sizeof(I) == 0, "no reader for this integer type");
  }
};

template <>
struct JsonCodec<bool> {
  static void write(JsonWriter& w, bool v) { w.boolean(v); }
  static ReadResult<bool> read(const JsonValue& v) { return read_bool(v); }
};

template <>
struct JsonCodec<float> {
  static void write(JsonWriter& w, float v) { w.f32(v); }
  static ReadResult<float> read(const JsonValue& v) { return read_f32(v); }
};

template <>
struct JsonCodec<double> {
  static void write(JsonWriter& w, double v) { w.f64(v); }
  static ReadResult<double> read(const JsonValue& v) { return read_f64(v); }
};

template <>
struct JsonCodec<std::string> {
  static void write(JsonWriter& w, const std::string& v) { w.str(v); }
  static ReadResult<std::string> read(const JsonValue& v) { return read_string(v); }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static void write(JsonWriter& w, const std::optional<T>& v) {
    if (v)
      JsonCodec<T>::write(w, *v);
    else
      w.null();
  }
  static ReadResult<std::optional<T>> read(const JsonValue& v) { return read_optional<T>(&v, JsonCodec<T>::read); }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static void write(JsonWriter& w, const std::vector<T>& v) {
    w.begin_array();
    for (const auto& x : v) JsonCodec<T>::write(w, x);
    w.end_array();
  }
  static ReadResult<std::vector<T>> read(const JsonValue& v) { return read_list<T>(v, JsonCodec<T>::read); }
};

template <class T>
struct JsonCodec<std::map<std::string, T>> {
  static void write(JsonWriter& w, const std::map<std::string, T>& v) {
    w.begin_object();
    for (const auto& [k, x] : v) {
      w.key(k);
      JsonCodec<T>::write(w, x);
    }
    w.end_object();
  }
  static ReadResult<std::map<std::string, T>> read(const JsonValue& v) { return read_map<T>(v, JsonCodec<T>::read); }
};

template <class A, class B>
struct JsonCodec<std::pair<A, B>> {
  static void write(JsonWriter& w, const std::pair<A, B>& v) {
    w.begin_array();
    JsonCodec<A>::write(w, v.first);
    JsonCodec<B>::write(w, v.second);
    w.end_array();
  }
  static ReadResult<std::pair<A, B>> read(const JsonValue& v) {
    if (v.kind() != JsonValue::Kind::Array) return err(invalid_type(v, "a tuple of size 2"));
    if (v.items().size() != 2) return err(invalid_length_tuple(v.items().size(), 2));
    KORVANE_TRY(A a, JsonCodec<A>::read(v.items()[0]));
    KORVANE_TRY(B b, JsonCodec<B>::read(v.items()[1]));
    return std::pair<A, B>{std::move(a), std::move(b)};
  }
};

// An enumeration is its text; {"text": null} (the one-key map form) reads too.
template <DeclaredEnum E>
struct JsonCodec<E> {
  static void write(JsonWriter& w, E v) { w.str(enum_text(v)); }
  static ReadResult<E> read(const JsonValue& v) {
    std::optional<std::string_view> text;
    if (v.kind() == JsonValue::Kind::String)
      text = v.str();
    else if (v.kind() == JsonValue::Kind::Object && v.members().size() == 1 && v.members()[0].value().is_null())
      text = v.members()[0].key();
    if (!text) return err(invalid_type(v, "a string"));
    if (auto e = enum_from_text<E>(*text)) return *e;
    std::vector<std::string_view> names;
    for (const auto& entry : JsonEnum<E>::values) names.push_back(entry.second);
    return err(unknown_variant(*text, names));
  }
};

template <DeclaredRecord T>
struct JsonCodec<T> {
  static void write(JsonWriter& w, const T& v) {
    w.begin_object();
    std::apply([&](const auto&... f) { (write_field(w, v, f), ...); }, JsonRecord<T>::fields);
    w.end_object();
  }

  static ReadResult<T> read(const JsonValue& v) {
    static constexpr RecordSpec layout{JsonRecord<T>::name, record_field_specs<T>, record_allows_array<T>(),
                                       record_reads_as_map<T>()};
    T out{};
    KORVANE_TRY_VOID(read_record(v, layout, [&](size_t i, const JsonValue& x) { return read_at(out, i, x); }));
    return out;
  }

 private:
  static constexpr size_t kCount = std::tuple_size_v<std::remove_cvref_t<decltype(JsonRecord<T>::fields)>>;

  template <class M, class Codec>
  static void write_field(JsonWriter& w, const T& v, const Field<T, M, Codec>& f) {
    const M& m = v.*(f.member);
    if constexpr (record_detail::is_optional<M>::value)
      if (f.presence == Presence::Omitted && !m.has_value()) return;
    w.key(f.key);
    Field<T, M, Codec>::codec::write(w, m);
  }
  static void write_field(JsonWriter& w, const T&, const NullField<T>& f) { w.key(f.key).null(); }

  template <class M, class Codec>
  static ReadResult<void> read_field(T& out, const Field<T, M, Codec>& f, const JsonValue& x) {
    KORVANE_TRY(out.*(f.member), Field<T, M, Codec>::codec::read(x));
    return {};
  }
  static ReadResult<void> read_field(T&, const NullField<T>&, const JsonValue&) { return {}; }

  static ReadResult<void> read_at(T& out, size_t i, const JsonValue& x) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      ReadResult<void> r;
      (void)((i == I && (r = read_field(out, std::get<I>(JsonRecord<T>::fields), x), true)) || ...);
      return r;
    }
    (std::make_index_sequence<kCount>{});
  }
};

}  // namespace korvane
