#include "ml_recommender/model_file.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text.hpp"

namespace korvane {
namespace {

// Thrown on the first fault; read_raw_model turns it into the error.
struct Fault {
  std::string text;
};

struct Pos {
  uint64_t line;
  uint64_t column;
};

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that end the plain run of a string: quote, backslash, controls, non-ASCII.
constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
  return t;
}();

void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// True when a number that from_chars found out of range is too large (rather
// than too small, which reads as zero): the decimal exponent of its first
// significant digit is not negative.
bool overflows(std::string_view num) {
  size_t i = num.starts_with('-') ? 1 : 0;
  int64_t lead = 0;
  if (num[i] != '0') {
    size_t d = i;
    while (d < num.size() && is_digit(num[d])) ++d;
    lead = static_cast<int64_t>(d - i) - 1;
    i = d;
  } else {
    ++i;
    if (i < num.size() && num[i] == '.') {
      ++i;
      int64_t zeros = 0;
      while (i < num.size() && num[i] == '0') ++zeros, ++i;
      lead = -(zeros + 1);
    }
  }
  size_t e = num.find_first_of("eE");
  int64_t exp = 0;
  if (e != std::string_view::npos) {
    size_t k = e + 1;
    bool neg = false;
    if (num[k] == '+' || num[k] == '-') neg = num[k++] == '-';
    for (; k < num.size(); ++k) {
      exp = exp * 10 + (num[k] - '0');
      if (exp > 1'000'000'000) break;  // far beyond either limit
    }
    if (neg) exp = -exp;
  }
  return lead + exp >= 0;
}

class Reader {
 public:
  explicit Reader(std::istream& in) : in_(in) {}

  RawModel document() {
    if (in_.fail()) fail_read("the stream is not readable");
    if (peek() == 0xEF && end_ - p_ >= 3 && static_cast<unsigned char>(p_[1]) == 0xBB &&
        static_cast<unsigned char>(p_[2]) == 0xBF)
      fail("unexpected byte-order mark");
    skip_ws();
    RawModel m;
    raw_model(m);
    skip_ws();
    if (peek() >= 0) fail("trailing characters");
    return m;
  }

 private:
  // ---- input and position ----

  // Loads the next block once the current one is used up; false at the end.
  bool refill() {
    if (at_end_) return false;
    base_ += static_cast<uint64_t>(end_ - buf_);
    p_ = end_ = buf_;
    try {
      in_.read(buf_, static_cast<std::streamsize>(kModelReadBuffer));
    } catch (const std::exception& e) {
      // a stream that throws on eof or fail only has reached its end
      if (in_.bad()) fail_read(e.what());
    } catch (...) {
      if (in_.bad()) fail_read("unknown error");
    }
    std::streamsize n = in_.gcount();
    if (in_.bad()) fail_read("the stream reported an error");
    if (n < static_cast<std::streamsize>(kModelReadBuffer)) at_end_ = true;
    end_ = buf_ + n;
    return n > 0;
  }

  int peek() {
    if (p_ < end_ || refill()) return static_cast<unsigned char>(*p_);
    return -1;
  }

  Pos here() const {
    uint64_t off = base_ + static_cast<uint64_t>(p_ - buf_);
    return {line_, off - line_start_ - wide_ + 1};
  }

  [[noreturn]] void fail(std::string_view what, Pos at) {
    std::string text(what);
    text += " at line ";
    text += to_decimal(at.line);
    text += ", column ";
    text += to_decimal(at.column);
    throw Fault{std::move(text)};
  }
  [[noreturn]] void fail(std::string_view what) { fail(what, here()); }
  [[noreturn]] void fail_read(std::string_view why) { fail("stream read error (" + std::string(why) + ")"); }

  void skip_ws() {
    for (;;) {
      while (p_ < end_) {
        char c = *p_;
        if (c == ' ' || c == '\t' || c == '\r') {
          ++p_;
        } else if (c == '\n') {
          ++p_;
          ++line_;
          line_start_ = base_ + static_cast<uint64_t>(p_ - buf_);
          wide_ = 0;
        } else {
          return;
        }
      }
      if (!refill()) return;
    }
  }

  // After a value or key, before the next token: skips white space and returns
  // the next byte (-1 at the end).
  int next_token() {
    skip_ws();
    return peek();
  }

  void literal(std::string_view word) {
    for (char ch : word) {
      int c = peek();
      if (c != static_cast<unsigned char>(ch)) fail(c < 0 ? "EOF while parsing a value" : "invalid literal");
      ++p_;
    }
  }

  void colon() {
    int c = next_token();
    if (c != ':') fail(c < 0 ? "EOF while parsing an object" : "expected `:`");
    ++p_;
    skip_ws();
  }

  // ---- strings ----

  template <bool Keep>
  void string_body(std::string* out) {  // just after the opening quote
    for (;;) {
      const char* s = p_;
      while (p_ < end_ && !kStringStop[static_cast<unsigned char>(*p_)]) ++p_;
      if constexpr (Keep) out->append(s, p_);
      if (p_ == end_) {
        if (!refill()) fail("EOF while parsing a string");
        continue;
      }
      auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return;
      }
      if (c == '\\') {
        Pos at = here();
        ++p_;
        escape<Keep>(out, at);
      } else if (c < 0x20) {
        fail("control character found while parsing a string");
      } else {
        utf8<Keep>(out);
      }
    }
  }

  template <bool Keep>
  void escape(std::string* out, Pos at) {  // just after the backslash at `at`
    int c = peek();
    if (c < 0) fail("EOF while parsing a string");
    ++p_;
    char ch = 0;
    switch (c) {
      case '"':
        ch = '"';
        break;
      case '\\':
        ch = '\\';
        break;
      case '/':
        ch = '/';
        break;
      case 'b':
        ch = '\b';
        break;
      case 'f':
        ch = '\f';
        break;
      case 'n':
        ch = '\n';
        break;
      case 'r':
        ch = '\r';
        break;
      case 't':
        ch = '\t';
        break;
      case 'u': {
        uint32_t cp = hex4();
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail("unpaired surrogate in hex escape", at);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (peek() != '\\') fail("unpaired surrogate in hex escape", at);
          ++p_;
          if (peek() != 'u') fail("unpaired surrogate in hex escape", at);
          ++p_;
          uint32_t lo = hex4();
          if (lo < 0xDC00 || lo > 0xDFFF) fail("unpaired surrogate in hex escape", at);
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        }
        if constexpr (Keep) append_utf8(*out, cp);
        return;
      }
      default:
        fail("invalid escape", at);
    }
    if constexpr (Keep) out->push_back(ch);
  }

  uint32_t hex4() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      int c = peek();
      if (c < 0) fail("EOF while parsing a string");
      int h = hex_value(c);
      if (h < 0) fail("invalid escape");
      ++p_;
      v = v * 16 + static_cast<uint32_t>(h);
    }
    return v;
  }

  // One multi-byte UTF-8 character, checked (no overlongs, surrogates or
  // values past U+10FFFF); it counts as one column.
  template <bool Keep>
  void utf8(std::string* out) {
    Pos at = here();
    auto b0 = static_cast<unsigned char>(*p_);
    int n = 0;
    int lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      n = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      n = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      n = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      fail("invalid UTF-8", at);
    }
    ++p_;
    char seq[4] = {static_cast<char>(b0), 0, 0, 0};
    for (int i = 1; i <= n; ++i) {
      int c = peek();
      if (c < 0) fail("EOF while parsing a string");
      if (c < lo || c > hi) fail("invalid UTF-8", at);
      seq[i] = static_cast<char>(c);
      ++p_;
      lo = 0x80;
      hi = 0xBF;
    }
    wide_ += static_cast<uint64_t>(n);
    if constexpr (Keep) out->append(seq, static_cast<size_t>(n) + 1);
  }

  // ---- numbers ----

  struct Number {
    bool negative;
    bool integer;  // no fraction, no exponent
    Pos start;
  };

  // Checks the JSON number grammar and leaves the number's text in num_.
  Number scan_number() {
    num_.clear();
    Number n{false, true, here()};
    auto take = [&] { num_.push_back(*p_++); };
    auto digits = [&] {
      while (is_digit(peek())) take();
    };
    int c = peek();
    if (c == '-') {
      n.negative = true;
      take();
      c = peek();
    }
    if (c == '0') {
      take();
      if (is_digit(peek())) fail("invalid number: leading zero");
    } else if (is_digit(c)) {
      digits();
    } else {
      fail(c < 0 ? "EOF while parsing a value" : "invalid number");
    }
    c = peek();
    if (c == '.') {
      n.integer = false;
      take();
      if (!is_digit(peek())) fail(peek() < 0 ? "EOF while parsing a value" : "invalid number");
      digits();
      c = peek();
    }
    if (c == 'e' || c == 'E') {
      n.integer = false;
      take();
      c = peek();
      if (c == '+' || c == '-') take();
      if (!is_digit(peek())) fail(peek() < 0 ? "EOF while parsing a value" : "invalid number");
      digits();
    }
    return n;
  }

  // ---- kinds ----

  // The value at hand does not have the expected kind: describe what it is
  // (reading it when it is a scalar) and fail at its start.
  [[noreturn]] void wrong_kind(std::string_view expected) {
    Pos at = here();
    std::string got;
    switch (peek()) {
      case -1:
        fail("EOF while parsing a value");
      case '{':
        got = "map";
        break;
      case '[':
        got = "sequence";
        break;
      case 't':
        literal("true");
        got = "boolean `true`";
        break;
      case 'f':
        literal("false");
        got = "boolean `false`";
        break;
      case 'n':
        literal("null");
        got = "null";
        break;
      case '"': {
        ++p_;
        std::string s;
        string_body<true>(&s);
        got = "string \"";
        for (char ch : s) {
          if (ch == '"' || ch == '\\') got.push_back('\\');
          got.push_back(ch);
        }
        got.push_back('"');
        break;
      }
      default: {
        if (peek() != '-' && !is_digit(peek())) fail("expected value");
        Number n = scan_number();
        got = (n.integer ? "integer `" : "floating point `") + num_ + "`";
      }
    }
    fail("invalid type: " + got + ", expected " + std::string(expected), at);
  }

  uint32_t u32() {
    int c = peek();
    if (c != '-' && !is_digit(c)) wrong_kind("u32");
    Number n = scan_number();
    if (!n.integer) fail("invalid type: floating point `" + num_ + "`, expected u32", n.start);
    if (n.negative) {
      if (num_ == "-0") return 0;
      fail("invalid value: integer `" + num_ + "`, expected u32", n.start);
    }
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(num_.data(), num_.data() + num_.size(), v);
    (void)ptr;
    if (ec != std::errc{}) fail("invalid value: integer `" + num_ + "`, expected u32", n.start);
    return v;
  }

  double f64() {
    int c = peek();
    if (c != '-' && !is_digit(c)) wrong_kind("f64");
    Number n = scan_number();
    double v = 0;
    auto [ptr, ec] = std::from_chars(num_.data(), num_.data() + num_.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
      if (overflows(num_)) fail("number out of range", n.start);
      v = n.negative ? -0.0 : 0.0;
    }
    return v;
  }

  std::string text() {
    if (peek() != '"') wrong_kind("a string");
    ++p_;
    std::string s;
    string_body<true>(&s);
    return s;
  }

  template <class T>
  void optional(std::optional<T>& slot, T (Reader::*inner)()) {
    if (peek() == 'n') {
      literal("null");
      slot.reset();
    } else {
      slot = (this->*inner)();
    }
  }

  // A JSON object of any keys; the later of two equal keys wins.
  template <class Map, class F>
  void map(Map& out, F&& value) {
    if (peek() != '{') wrong_kind("a map");
    ++p_;
    int c = next_token();
    if (c == '}') {
      ++p_;
      return;
    }
    for (;;) {
      if (c != '"') fail(c < 0 ? "EOF while parsing an object" : "key must be a string");
      ++p_;
      std::string key;
      string_body<true>(&key);
      colon();
      out.insert_or_assign(out.end(), std::move(key), value());
      c = next_token();
      if (c == ',') {
        ++p_;
        c = next_token();
        if (c == '}') fail("trailing comma");
        continue;
      }
      if (c == '}') {
        ++p_;
        return;
      }
      fail(c < 0 ? "EOF while parsing an object" : "expected `,` or `}`");
    }
  }

  template <class T, class F>
  void list(std::vector<T>& out, F&& elem) {
    if (peek() != '[') wrong_kind("a sequence");
    ++p_;
    out.clear();
    int c = next_token();
    if (c == ']') {
      ++p_;
      return;
    }
    for (;;) {
      out.push_back(elem());
      c = next_token();
      if (c == ',') {
        ++p_;
        if (next_token() == ']') fail("trailing comma");
        continue;
      }
      if (c == ']') {
        ++p_;
        return;
      }
      fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
    }
  }

  std::vector<uint32_t> u32_list() {
    std::vector<uint32_t> v;
    list(v, [&] { return u32(); });
    return v;
  }

  // Exactly two integers.
  std::pair<uint32_t, uint32_t> u32_pair() {
    static constexpr std::string_view kExpected = ", expected a pair of two u32";
    if (peek() != '[') wrong_kind("a pair of two u32");
    ++p_;
    uint32_t v[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      int c = next_token();
      if (c == ']') fail("invalid length " + std::to_string(i) + std::string(kExpected));
      v[i] = u32();
      c = next_token();
      if (i == 0 && c == ',') {
        ++p_;
        if (next_token() == ']') fail("trailing comma");
      } else if (i == 0 && c != ']') {
        fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
      }
    }
    int c = next_token();
    if (c == ']') {
      ++p_;
      return {v[0], v[1]};
    }
    if (c != ',') fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
    // count the surplus for the message, which points at the first extra value
    Pos at{};
    size_t count = 2;
    while (c == ',') {
      ++p_;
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
    ++p_;
    uint32_t seen = 0;
    int c = next_token();
    if (c != '}') {
      for (;;) {
        if (c != '"') fail(c < 0 ? "EOF while parsing an object" : "key must be a string");
        Pos at = here();
        ++p_;
        key_.clear();
        string_body<true>(&key_);
        colon();
        size_t i = 0;
        while (i < N && keys[i] != key_) ++i;
        if (i < N) {
          if (seen & (1u << i)) fail("duplicate field `" + key_ + "`", at);
          seen |= 1u << i;
          field(i);
        } else {
          skip_value();
        }
        c = next_token();
        if (c == ',') {
          ++p_;
          c = next_token();
          if (c == '}') fail("trailing comma");
          continue;
        }
        if (c == '}') break;
        fail(c < 0 ? "EOF while parsing an object" : "expected `,` or `}`");
      }
    }
    if (uint32_t missing = required & ~seen)
      fail("missing field `" + std::string(keys[static_cast<size_t>(std::countr_zero(missing))]) + "`");
    ++p_;
  }

  // Any well-formed value, checked and dropped. Iterative, so nesting depth is
  // bounded by memory only.
  void skip_value() {
    stack_.clear();
    for (;;) {
      int c = peek();
      switch (c) {
        case '{':
          ++p_;
          c = next_token();
          if (c == '}') {
            ++p_;
            break;
          }
          stack_.push_back('}');
          skip_key(c);
          continue;
        case '[':
          ++p_;
          if (next_token() == ']') {
            ++p_;
            break;
          }
          stack_.push_back(']');
          continue;
        case '"':
          ++p_;
          string_body<false>(nullptr);
          break;
        case 't':
          literal("true");
          break;
        case 'f':
          literal("false");
          break;
        case 'n':
          literal("null");
          break;
        case -1:
          fail("EOF while parsing a value");
        default:
          if (c != '-' && !is_digit(c)) fail("expected value");
          scan_number();
      }
      // after a value: close containers until one continues
      for (;;) {
        if (stack_.empty()) return;
        c = next_token();
        char close = stack_.back();
        if (c == ',') {
          ++p_;
          c = next_token();
          if (c == close) fail("trailing comma");
          if (close == '}') skip_key(c);
          break;
        }
        if (c == close) {
          ++p_;
          stack_.pop_back();
          continue;
        }
        if (c < 0) fail(close == '}' ? "EOF while parsing an object" : "EOF while parsing a list");
        fail(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`");
      }
    }
  }

  void skip_key(int c) {
    if (c != '"') fail(c < 0 ? "EOF while parsing an object" : "key must be a string");
    ++p_;
    string_body<false>(nullptr);
    colon();
  }

  // ---- the records ----

  using Keys2 = std::array<std::string_view, 2>;
  using Keys3 = std::array<std::string_view, 3>;

  ItemStats item_stats() {
    static constexpr Keys2 keys{"wins", "games"};
    ItemStats s;
    record("struct ItemStats", keys, 0b11, [&](size_t i) { (i == 0 ? s.wins : s.games) = u32(); });
    return s;
  }

  TextMap<ItemStats> item_table() {
    TextMap<ItemStats> t;
    map(t, [&] { return item_stats(); });
    return t;
  }

  TextMap<TextMap<ItemStats>> item_tables() {
    TextMap<TextMap<ItemStats>> t;
    map(t, [&] { return item_table(); });
    return t;
  }

  SlotItemStats slot_item() {
    static constexpr Keys2 keys{"wr", "n"};
    SlotItemStats s;
    record("struct SlotItemStats", keys, 0b11, [&](size_t i) {
      if (i == 0)
        s.wr = f64();
      else
        s.n = u32();
    });
    return s;
  }

  void stats(RawStats& s) {
    static constexpr Keys3 keys{"global", "by_champion", "by_matchup"};
    record("struct RawStats", keys, 0, [&](size_t i) {
      if (i == 0)
        map(s.global, [&] { return item_stats(); });
      else
        map(i == 1 ? s.by_champion : s.by_matchup, [&] { return item_table(); });
    });
  }

  void meta(V31Meta& m) {
    static constexpr std::array<std::string_view, 5> keys{"version", "patch", "generated_at", "champion_tags",
                                                          "champion_scaling_factors"};
    record("struct V31Meta", keys, 0b111, [&](size_t i) {
      switch (i) {
        case 0:
          m.version = text();
          break;
        case 1:
          m.patch = text();
          break;
        case 2:
          m.generated_at = text();
          break;
        case 3:
          map(m.champion_tags, [&] {
            std::vector<std::string> tags;
            list(tags, [&] { return text(); });
            return tags;
          });
          break;
        default:
          map(m.champion_scaling_factors, [&] { return f64(); });
      }
    });
  }

  BootsTimingData boots_timing() {
    static constexpr Keys3 keys{"component_slot", "best_upgrade", "games"};
    BootsTimingData d;
    record("struct BootsTimingData", keys, 0b101, [&](size_t i) {
      if (i == 0)
        d.component_slot = f64();
      else if (i == 1)
        optional(d.best_upgrade, &Reader::u32);
      else
        d.games = u32();
    });
    return d;
  }

  AntiHealTimingData anti_heal_timing() {
    static constexpr Keys3 keys{"component_slot", "component_id", "games"};
    AntiHealTimingData d;
    record("struct AntiHealTimingData", keys, 0b101, [&](size_t i) {
      if (i == 0)
        d.component_slot = f64();
      else if (i == 1)
        optional(d.component_id, &Reader::u32);
      else
        d.games = u32();
    });
    return d;
  }

  SummonerSpellData spell_data() {
    static constexpr Keys3 keys{"spells", "win_rate", "games"};
    SummonerSpellData d;
    record("struct SummonerSpellData", keys, 0b111, [&](size_t i) {
      if (i == 0)
        d.spells = u32_pair();
      else if (i == 1)
        d.win_rate = f64();
      else
        d.games = u32();
    });
    return d;
  }

  SummonerSpellEntry spell_entry() {
    static constexpr Keys2 keys{"default", "alternatives"};
    SummonerSpellEntry e;
    record("struct SummonerSpellEntry", keys, 0b01, [&](size_t i) {
      if (i == 0)
        e.default_ = spell_data();
      else
        list(e.alternatives, [&] { return spell_data(); });
    });
    return e;
  }

  RuneData rune_data() {
    static constexpr std::array<std::string_view, 6> keys{"primary_style", "secondary_style", "selections",
                                                          "stat_shards",   "win_rate",        "games"};
    RuneData d;
    record("struct RuneData", keys, 0b110111, [&](size_t i) {
      switch (i) {
        case 0:
          d.primary_style = u32();
          break;
        case 1:
          d.secondary_style = u32();
          break;
        case 2:
          list(d.selections, [&] { return u32(); });
          break;
        case 3:
          list(d.stat_shards, [&] { return u32(); });
          break;
        case 4:
          d.win_rate = f64();
          break;
        default:
          d.games = u32();
      }
    });
    return d;
  }

  RuneEntry rune_entry() {
    static constexpr Keys2 keys{"default", "alternatives"};
    RuneEntry e;
    record("struct RuneEntry", keys, 0b01, [&](size_t i) {
      if (i == 0)
        e.default_ = rune_data();
      else
        list(e.alternatives, [&] { return rune_data(); });
    });
    return e;
  }

  void raw_model(RawModel& m) {
    static constexpr std::array<std::string_view, 10> keys{
        "version",      "threshold",        "boots",           "stats", "meta", "item_sequences",
        "boots_timing", "anti_heal_timing", "summoner_spells", "runes"};
    record("struct RawModel", keys, 0, [&](size_t i) {
      switch (i) {
        case 0:
          optional(m.version, &Reader::u32);
          break;
        case 1:
          optional(m.threshold, &Reader::u32);
          break;
        case 2:
          optional(m.boots, &Reader::u32_list);
          break;
        case 3:
          stats(m.stats);
          break;
        case 4:
          meta(m.meta);
          break;
        case 5:
          map(m.item_sequences, [&] {
            TextMap<TextMap<SlotItemStats>> slots;
            map(slots, [&] {
              TextMap<SlotItemStats> items;
              map(items, [&] { return slot_item(); });
              return items;
            });
            return slots;
          });
          break;
        case 6:
          map(m.boots_timing, [&] { return boots_timing(); });
          break;
        case 7:
          map(m.anti_heal_timing, [&] { return anti_heal_timing(); });
          break;
        case 8:
          map(m.summoner_spells, [&] { return spell_entry(); });
          break;
        default:
          map(m.runes, [&] { return rune_entry(); });
      }
    });
  }

  std::istream& in_;
  char buf_[kModelReadBuffer];
  const char* p_ = buf_;
  const char* end_ = buf_;
  bool at_end_ = false;
  uint64_t base_ = 0;  // stream offset of buf_[0]
  uint64_t line_ = 1;
  uint64_t line_start_ = 0;  // stream offset of the current line's first byte
  uint64_t wide_ = 0;        // UTF-8 continuation bytes read on the current line
  std::string key_;          // the record key at hand
  std::string num_;          // the number at hand, as written
  std::vector<char> stack_;  // closers of the containers a skipped value is inside
};

}  // namespace

Result<RawModel, std::string> read_raw_model(std::istream& in) {
  try {
    auto reader = std::make_unique<Reader>(in);
    return reader->document();
  } catch (Fault& f) {
    return err(std::move(f.text));
  }
}

}  // namespace korvane
