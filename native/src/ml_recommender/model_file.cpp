#include "ml_recommender/model_file.hpp"

// The binding of the model's records: the scanner of model_scanner.hpp read
// into the declared records, lists and sorted maps.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json_reader.hpp"
#include "common/json_record.hpp"
#include "ml_recommender/model_scanner.hpp"

namespace korvane {
namespace {

using model_scan::Fault;
using model_scan::Keep;
using model_scan::Pos;

template <class K, class V>
struct Collect {
  std::vector<std::pair<K, V>> entries;
  std::vector<uint64_t> ranks;  // id keys: IdKey::rank of each entry
  bool ordered = true;          // keys strictly increasing so far
  void clear() {
    entries.clear();
    ranks.clear();
    ordered = true;
  }
};

// Moves the collected entries into `out`, sorted, one per key: of equal text
// keys the later; of id keys that give one id the smallest text, of equal
// texts the later.
template <class K, class V>
void finish(Collect<K, V>& c, FlatMap<K, V>& out) {
  auto& in = c.entries;
  std::vector<std::pair<K, V>> seq;
  if (c.ordered) {
    seq.reserve(in.size());
    std::move(in.begin(), in.end(), std::back_inserter(seq));
  } else {
    std::vector<size_t> order(in.size());
    std::iota(order.begin(), order.end(), size_t{0});
    constexpr bool ids = std::is_same_v<K, uint32_t>;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      if (in[a].first != in[b].first) return in[a].first < in[b].first;
      if constexpr (ids) return c.ranks[a] < c.ranks[b];
      return false;
    });
    // the winner of a run of one key: the last of its smallest rank
    auto winner_end = [&](size_t i) {
      size_t j = i + 1;
      while (j < order.size() && in[order[j]].first == in[order[i]].first) {
        if constexpr (ids) {
          if (c.ranks[order[j]] != c.ranks[order[i]]) break;
        }
        ++j;
      }
      return j;
    };
    auto run_end = [&](size_t i) {
      size_t j = i + 1;
      while (j < order.size() && in[order[j]].first == in[order[i]].first) ++j;
      return j;
    };
    size_t unique = 0;
    for (size_t i = 0; i < order.size(); i = run_end(i)) ++unique;
    seq.reserve(unique);
    for (size_t i = 0; i < order.size();) {
      const size_t next = run_end(i);
      seq.push_back(std::move(in[order[winner_end(i) - 1]]));
      i = next;
    }
  }
  c.clear();
  out.adopt_sequence(boost::container::ordered_unique_range, std::move(seq));
}

// IdKeyed: TextMap keeps the statistic tables' keys as text, IdMap converts them.
template <template <class> class IdKeyed>
class Reader : model_scan::Scanner {
  static constexpr bool kIds = std::is_same_v<IdKeyed<int>, IdMap<int>>;
  using Key = std::conditional_t<kIds, uint32_t, std::string>;

 public:
  using Model = BasicRawModel<IdKeyed>;

  explicit Reader(std::istream& in) : Scanner(in) {}

  Model document() {
    begin_document();
    Model m;
    value(m);
    end_document();
    return m;
  }

 private:
  // The scratch of the maps read most often, so that their entries grow one
  // buffer; other maps collect in their own.
  template <class K, class V>
  Collect<K, V>* shared_collect() {
    if constexpr (std::is_same_v<K, Key> && std::is_same_v<V, ItemStats>)
      return &items_;
    else if constexpr (std::is_same_v<K, Key> && std::is_same_v<V, SlotItemStats>)
      return &slot_items_;
    else
      return nullptr;
  }

  // A JSON object of any keys; the later of two equal keys wins. Id keys are
  // converted as they stream; an entry whose key does not convert is read
  // and dropped.
  template <class K, class V, class F>
  void map(FlatMap<K, V>& out, F&& value) {
    if (peek() != '{') wrong_kind("a map");
    advance();
    Collect<K, V> own;
    Collect<K, V>* shared = shared_collect<K, V>();
    Collect<K, V>& c = shared != nullptr ? *shared : own;
    c.clear();
    int t = next_token();
    if (t == '}') {
      advance();
      finish(c, out);
      return;
    }
    for (;;) {
      if (t != '"') fail(t < 0 ? "EOF while parsing an object" : "key must be a string");
      advance();
      if constexpr (std::is_same_v<K, std::string>) {
        std::string key;
        Keep k{key};
        string_body(k);
        colon();
        V v = value();
        if (c.ordered && !c.entries.empty() && !(c.entries.back().first < key)) c.ordered = false;
        c.entries.emplace_back(std::move(key), std::move(v));
      } else {
        std::optional<uint32_t> id;
        uint64_t rank = IdKey::kPlainRank;
        if (!plain_id_key(id)) {
          IdKey k;
          string_body(k);
          id = k.id();
          rank = k.rank();
        }
        colon();
        V v = value();
        if (id) {
          if (c.ordered && !c.entries.empty() && c.entries.back().first >= *id) c.ordered = false;
          c.entries.emplace_back(*id, std::move(v));
          c.ranks.push_back(rank);
        }
      }
      t = next_token();
      if (t == ',') {
        advance();
        t = next_token();
        if (t == '}') fail("trailing comma");
        continue;
      }
      if (t == '}') {
        advance();
        finish(c, out);
        return;
      }
      fail(t < 0 ? "EOF while parsing an object" : "expected `,` or `}`");
    }
  }

  template <class T, class F>
  void list(std::vector<T>& out, F&& elem) {
    if (peek() != '[') wrong_kind("a sequence");
    advance();
    out.clear();
    int c = next_token();
    if (c == ']') {
      advance();
      return;
    }
    for (;;) {
      out.push_back(elem());
      c = next_token();
      if (c == ',') {
        advance();
        if (next_token() == ']') fail("trailing comma");
        continue;
      }
      if (c == ']') {
        advance();
        return;
      }
      fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
    }
  }

  // Exactly two integers.
  std::pair<uint32_t, uint32_t> u32_pair() {
    static constexpr std::string_view kExpected = ", expected a pair of two u32";
    if (peek() != '[') wrong_kind("a pair of two u32");
    advance();
    uint32_t v[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      int c = next_token();
      if (c == ']') fail("invalid length " + std::to_string(i) + std::string(kExpected));
      v[i] = u32();
      c = next_token();
      if (i == 0 && c == ',') {
        advance();
        if (next_token() == ']') fail("trailing comma");
      } else if (i == 0 && c != ']') {
        fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
      }
    }
    int c = next_token();
    if (c == ']') {
      advance();
      return {v[0], v[1]};
    }
    if (c != ',') fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
    // count the surplus for the message, which points at the first extra value
    Pos at{};
    size_t count = 2;
    while (c == ',') {
      advance();
      if (next_token() == ']') fail("trailing comma");
      if (count == 2) at = here();
      skip_value();
      ++count;
      c = next_token();
    }
    if (c != ']') fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
    fail("invalid length " + std::to_string(count) + std::string(kExpected), at);
  }

  // One record: an object of its keys in any order (a key twice is a fault),
  // undeclared keys skipped; `field(i)` reads the value of key i. After the
  // closing brace the first required key missing (in table order) is a fault.
  // Absent optional and defaulted keys keep the record's initial values.
  template <size_t N, class F>
  void record(std::string_view expected, const std::array<std::string_view, N>& keys, uint32_t required, F&& field) {
    static_assert(N <= 32);
    if (peek() != '{') wrong_kind(expected);
    advance();
    uint32_t seen = 0;
    int c = next_token();
    if (c != '}') {
      for (;;) {
        if (c != '"') fail(c < 0 ? "EOF while parsing an object" : "key must be a string");
        Pos at = here();
        advance();
        size_t i = record_key(keys);
        colon();
        if (i < N) {
          if (seen & (1u << i)) fail(duplicate_field(keys[i]), at);
          seen |= 1u << i;
          field(i);
        } else {
          skip_value();
        }
        c = next_token();
        if (c == ',') {
          advance();
          c = next_token();
          if (c == '}') fail("trailing comma");
          continue;
        }
        if (c == '}') break;
        fail(c < 0 ? "EOF while parsing an object" : "expected `,` or `}`");
      }
    }
    if (uint32_t missing = required & ~seen) fail(missing_field(keys[static_cast<size_t>(std::countr_zero(missing))]));
    advance();
  }

  // ---- values by type, records by their declarations ----

  void value(uint32_t& v) { v = u32(); }
  void value(double& v) { v = f64(); }
  void value(std::string& v) { v = text(); }
  void value(std::pair<uint32_t, uint32_t>& v) { v = u32_pair(); }

  template <class T>
  void value(std::optional<T>& v) {
    if (peek() == 'n') {
      literal("null");
      v.reset();
    } else {
      value(v.emplace());
    }
  }

  template <class T>
  void value(std::vector<T>& v) {
    list(v, [&] {
      T x;
      value(x);
      return x;
    });
  }

  template <class K, class V>
  void value(FlatMap<K, V>& m) {
    map(m, [&] {
      V x;
      value(x);
      return x;
    });
  }

  template <DeclaredRecord T>
  void value(T& out) {
    static constexpr auto& specs = record_field_specs<T>;
    static constexpr size_t kCount = specs.size();
    static constexpr auto keys = [] {
      std::array<std::string_view, kCount> k{};
      for (size_t i = 0; i < kCount; ++i) k[i] = specs[i].name;
      return k;
    }();
    static constexpr uint32_t required = [] {
      uint32_t r = 0;
      for (size_t i = 0; i < kCount; ++i)
        if (specs[i].presence == Presence::Required) r |= 1u << i;
      return r;
    }();
    record(JsonRecord<T>::name, keys, required, [&](size_t i) {
      [&]<size_t... I>(std::index_sequence<I...>) {
        (void)((i == I && (field(out, std::get<I>(JsonRecord<T>::fields)), true)) || ...);
      }
      (std::make_index_sequence<kCount>{});
    });
  }

  template <class C, class M, class Codec>
  void field(C& out, const Field<C, M, Codec>& f) {
    if constexpr (kIds && std::is_same_v<C, V31Meta> && std::is_same_v<M, std::string>)
      skip_text();  // the loader keeps none of the metadata's texts
    else
      value(out.*(f.member));
  }

  Collect<Key, ItemStats> items_;
  Collect<Key, SlotItemStats> slot_items_;
};

template <template <class> class IdKeyed>
Result<BasicRawModel<IdKeyed>, std::string> read(std::istream& in) {
  try {
    auto reader = std::make_unique<Reader<IdKeyed>>(in);
    return reader->document();
  } catch (Fault& f) {
    return err(std::move(f.text));
  }
}

}  // namespace

Result<RawModel, std::string> read_raw_model(std::istream& in) {
  return read<TextMap>(in);
}

Result<IdRawModel, std::string> read_id_model(std::istream& in) {
  return read<IdMap>(in);
}

}  // namespace korvane
