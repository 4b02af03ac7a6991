#pragma once
// Read-only peer records whose array form holds fewer values than the object form: the
// trailing optional fields may be left out of the array (MinArray .. MaxArray
// values), and fields past MaxArray are read from the object form only.
//
//   template <> struct JsonCodec<ChampSelectPlayer> : PeerRecordCodec<ChampSelectPlayer, 3, 4> {};
#include <span>
#include <tuple>
#include <utility>

#include "common/json_record.hpp"

namespace korvane {

template <DeclaredRecord T, size_t MinArray, size_t MaxArray>
struct PeerRecordCodec {
  static ReadResult<T> read(const JsonValue& v) {
    static constexpr auto& specs = record_field_specs<T>;
    static_assert(MinArray <= MaxArray && MaxArray <= specs.size());
    size_t n = specs.size();
    if (v.kind() == JsonValue::Kind::Array) {
      const size_t got = v.items().size();
      if (got < MinArray) return err(invalid_length_record(got, JsonRecord<T>::name, MinArray));
      if (got > MaxArray) return err(invalid_length_fewer(got));
      n = got;
    }
    const RecordSpec layout{JsonRecord<T>::name, std::span<const FieldSpec>(specs).first(n), true};
    T out{};
    auto r = read_record(v, layout, [&](size_t i, const JsonValue& x) { return read_at(out, i, x); });
    if (!r) return err(std::move(r).error());
    return out;
  }

 private:
  static constexpr size_t kCount = std::tuple_size_v<std::remove_cvref_t<decltype(JsonRecord<T>::fields)>>;

  template <class M, class Codec>
  static ReadResult<void> read_one(T& out, const Field<T, M, Codec>& f, const JsonValue& x) {
    auto r = Field<T, M, Codec>::codec::read(x);
    if (!r) return err(std::move(r).error());
    out.*(f.member) = std::move(*r);
    return {};
  }

  static ReadResult<void> read_at(T& out, size_t i, const JsonValue& x) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      ReadResult<void> r;
      (void)((i == I && (r = read_one(out, std::get<I>(JsonRecord<T>::fields), x), true)) || ...);
      return r;
    }
    (std::make_index_sequence<kCount>{});
  }
};

}  // namespace korvane
