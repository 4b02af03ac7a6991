#pragma once
// The byte scanner under the model-file reader: one buffer over the stream,
// the JSON grammar checked byte by byte, line and column kept for the error
// texts. Only model_file.cpp includes it; every member is defined here so that
// the hot paths inline into the record binding.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/json_reader.hpp"
#include "common/text.hpp"
#include "ml_recommender/model_file.hpp"

namespace korvane::model_scan {

// Thrown on the first fault; the reader turns it into the error.
struct Fault {
  std::string text;
};

struct Pos {
  uint64_t line;
  uint64_t column;
};

inline bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

inline bool is_ws(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that end the plain run of a string: quote, backslash, controls, non-ASCII.
inline constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
  return t;
}();

// ---- where decoded string bytes go ----

struct Discard {
  void append(const char*, const char*) {}
  void push(char) {}
};

struct Keep {
  std::string& s;
  void append(const char* b, const char* e) { s.append(b, e); }
  void push(char c) { s.push_back(c); }
};

// The first N bytes; `more` tells that there were others.
template <size_t N>
struct Bounded {
  char buf[N];
  size_t len = 0;
  bool more = false;
  void append(const char* b, const char* e) {
    size_t n = std::min(static_cast<size_t>(e - b), N - len);
    std::memcpy(buf + len, b, n);
    len += n;
    if (b + n != e) more = true;
  }
  void push(char c) {
    if (len < N)
      buf[len++] = c;
    else
      more = true;
  }
  std::string_view view() const { return {buf, len}; }
};

// A token for an error text: at most kQuotedTokenBytes of valid UTF-8, cut
// before a character that does not fit, then "…".
using QuoteText = Bounded<kQuotedTokenBytes + 4>;
inline std::string quoted(const QuoteText& t) {
  if (t.len <= kQuotedTokenBytes && !t.more) return std::string(t.view());
  size_t cut = kQuotedTokenBytes;
  while (cut > 0 && (static_cast<unsigned char>(t.buf[cut]) & 0xC0) == 0x80) --cut;
  return std::string(t.buf, cut) + "\xE2\x80\xA6";
}

inline void append_utf8(char* out, size_t& n, uint32_t cp) {
  if (cp < 0x80) {
    out[n++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    out[n++] = static_cast<char>(0xC0 | (cp >> 6));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out[n++] = static_cast<char>(0xE0 | (cp >> 12));
    out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out[n++] = static_cast<char>(0xF0 | (cp >> 18));
    out[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---- numbers ----

// Significant digits kept of a float; any double lies within 767 of them of
// its neighbours' midpoint, so later digits only tell whether it is above it.
inline constexpr size_t kFloatDigits = 800;
inline constexpr int64_t kExponentCap = 1'000'000'000'000'000;  // far beyond either limit

// A JSON number's value as significant digits and a power of ten, in bounded
// memory whatever the length of its text.
struct FloatAccumulator {
  bool negative = false;
  char sig[kFloatDigits + 1];
  size_t len = 0;
  bool dropped_nonzero = false;
  int64_t e10 = 0;  // value = sig x 10^e10 (before the exponent part)
  int64_t exp = 0;
  bool exp_negative = false;

  void reset() {
    negative = dropped_nonzero = exp_negative = false;
    len = 0;
    e10 = exp = 0;
  }
  void int_digit(char c) {
    if (len == 0 && c == '0') return;  // the lone leading zero
    if (len < kFloatDigits) {
      sig[len++] = c;
    } else {
      ++e10;
      if (c != '0') dropped_nonzero = true;
    }
  }
  void frac_digit(char c) {
    if (len == 0 && c == '0') {
      --e10;
    } else if (len < kFloatDigits) {
      sig[len++] = c;
      --e10;
    } else if (c != '0') {
      dropped_nonzero = true;
    }
  }
  void exp_digit(char c) {
    if (exp < kExponentCap) exp = exp * 10 + (c - '0');
  }
};

// ---- the scanner ----

// One JSON text read from a stream through one buffer. The record binding
// asks for each value by its kind; the first fault throws a Fault that says
// where it stood.
class Scanner {
 public:
  explicit Scanner(std::istream& in) : in_(in) {}

  // Before the document's value: the stream readable, no byte-order mark,
  // white space skipped.
  void begin_document() {
    if (in_.fail()) fail_read("the stream is not readable");
    if (peek() == 0xEF && end_ - p_ >= 3 && static_cast<unsigned char>(p_[1]) == 0xBB &&
        static_cast<unsigned char>(p_[2]) == 0xBF)
      fail("unexpected byte-order mark");
    skip_ws();
  }

  // After it: white space, then the end.
  void end_document() {
    skip_ws();
    if (peek() >= 0) fail("trailing characters");
  }

  // ---- input and position ----

  int peek() {
    if (p_ < end_ || refill()) return static_cast<unsigned char>(*p_);
    return -1;
  }

  // Moves past the byte that peek() or next_token() gave.
  void advance() { ++p_; }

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

  // After a value or key, before the next token: skips white space and returns
  // the next byte (-1 at the end).
  [[gnu::always_inline]] int next_token() {
    if (p_ < end_) {
      char c = *p_;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return static_cast<unsigned char>(c);
    }
    return next_token_slow();
  }

  void literal(std::string_view word) {
    for (char ch : word) {
      int c = peek();
      if (c != static_cast<unsigned char>(ch)) fail(c < 0 ? "EOF while parsing a value" : "invalid literal");
      ++p_;
    }
  }

  [[gnu::always_inline]] void colon() {
    if (end_ - p_ >= 2 && *p_ == ':' && !is_ws(p_[1])) {
      ++p_;
      return;
    }
    colon_slow();
  }

  // ---- strings ----

  template <class Sink>
  void string_body(Sink& out) {  // just after the opening quote
    for (;;) {
      const char* s = p_;
      while (p_ < end_ && !kStringStop[static_cast<unsigned char>(*p_)]) ++p_;
      out.append(s, p_);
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
        escape(out, at);
      } else if (c < 0x20) {
        fail("control character found while parsing a string");
      } else {
        utf8(out);
      }
    }
  }

  std::string text() {
    if (peek() != '"') wrong_kind("a string");
    ++p_;
    std::string s;
    Keep k{s};
    string_body(k);
    return s;
  }

  // A string, checked and dropped.
  void skip_text() {
    if (peek() != '"') wrong_kind("a string");
    ++p_;
    Discard d;
    string_body(d);
  }

  // ---- keys ----

  // Reads a record key (just after its quote): its index in `keys`, or N when
  // the record does not declare it. Only the first kKeyBytes are kept.
  template <size_t N>
  size_t record_key(const std::array<std::string_view, N>& keys) {
    const char* s = p_;
    const auto avail = static_cast<size_t>(end_ - s);
    // a declared key, plain and wholly in the buffer (no key holds a quote)
    for (size_t k = 0; k < N; ++k) {
      const size_t n = keys[k].size();
      if (avail > n && s[0] == keys[k][0] && s[n] == '"' && same(keys[k], s, n)) {
        p_ = s + n + 1;
        return k;
      }
    }
    const char* q = s;
    while (q < end_ && !kStringStop[static_cast<unsigned char>(*q)]) ++q;
    size_t i = 0;
    if (q < end_ && *q == '"') {
      p_ = q + 1;
      const auto n = static_cast<size_t>(q - s);
      while (i < N && !same(keys[i], s, n)) ++i;
      return i;
    }
    Bounded<kKeyBytes> key;
    string_body(key);
    if (key.more) return N;
    while (i < N && !same(keys[i], key.buf, key.len)) ++i;
    return i;
  }

  // A key of plain digits without a leading zero, wholly in the buffer (just
  // after its quote): read it and give true.
  bool plain_id_key(std::optional<uint32_t>& id) {
    const char* q = p_;
    if (q == end_ || *q < '1' || *q > '9') return false;
    const char* lim = q + std::min<ptrdiff_t>(10, end_ - q);
    uint64_t v = 0;
    while (q < lim && is_digit(*q)) v = v * 10 + static_cast<uint64_t>(*q++ - '0');
    if (q == end_ || *q != '"') return false;
    p_ = q + 1;
    if (v <= UINT32_MAX) id = static_cast<uint32_t>(v);
    return true;
  }

  // ---- numbers ----

  uint32_t u32() {
    // plain digits wholly in the buffer
    if (p_ < end_ && is_digit(*p_)) {
      const char* q = p_;
      const char* lim = q + std::min<ptrdiff_t>(10, end_ - q);
      uint64_t v = 0;
      while (q < lim && is_digit(*q)) v = v * 10 + static_cast<uint64_t>(*q++ - '0');
      if (q < end_ && !is_digit(*q) && *q != '.' && *q != 'e' && *q != 'E' && v <= UINT32_MAX &&
          (*p_ != '0' || q - p_ == 1)) {
        p_ = q;
        return static_cast<uint32_t>(v);
      }
    }
    return u32_slow();
  }

  double f64() {
    int c = peek();
    if (c != '-' && !is_digit(c)) wrong_kind("f64");
    acc_.reset();
    Number n;
    scan_number<Want::F64>(n);
    FloatAccumulator& d = acc_;
    const double zero = d.negative ? -0.0 : 0.0;
    int64_t e = d.e10 + (d.exp_negative ? -d.exp : d.exp);
    if (d.dropped_nonzero) {
      d.sig[d.len++] = '1';
      --e;
    }
    if (d.len == 0) return zero;
    // decimal exponent of the first significant digit
    const int64_t lead = static_cast<int64_t>(d.len) - 1 + e;
    if (lead > 400) fail("number out of range", n.start);
    if (lead < -400) return zero;
    char text[kFloatDigits + 32];
    size_t k = 0;
    if (d.negative) text[k++] = '-';
    std::memcpy(text + k, d.sig, d.len);
    k += d.len;
    text[k++] = 'e';
    auto [end, ec0] = std::to_chars(text + k, text + sizeof text, e);
    (void)ec0;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text, end, v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
      if (lead >= 0) fail("number out of range", n.start);
      v = zero;
    }
    return v;
  }

  // ---- any value ----

  // The value at hand does not have the expected kind: describe what it is
  // (reading it when it is a scalar) and fail at its start.
  [[noreturn]] void wrong_kind(std::string_view expected) {
    Pos at = here();
    JsonValue got;
    switch (peek()) {
      case -1:
        fail("EOF while parsing a value");
      case '{':
        got = JsonValue::make_object({});
        break;
      case '[':
        got = JsonValue::make_array({});
        break;
      case 't':
      case 'f':
        got = JsonValue::make_bool(peek() == 't');
        literal(got.as_bool() ? "true" : "false");
        break;
      case 'n':
        literal("null");
        break;
      case '"': {
        ++p_;
        QuoteText t;
        string_body(t);
        got = JsonValue::make_string(quoted(t));
        break;
      }
      default: {
        if (peek() != '-' && !is_digit(peek())) fail("expected value");
        Number n;
        scan_number<Want::Quote>(n);
        // a float is quoted as written
        if (!n.integer) fail(not_an_integer(n, expected), at);
        // described as "integer `text`" from the text as written
        got = JsonValue::make_number(quoted(n.text), 0);
      }
    }
    fail(invalid_type(got, expected), at);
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
          stack_.push_back(true);
          skip_key(c);
          continue;
        case '[':
          ++p_;
          if (next_token() == ']') {
            ++p_;
            break;
          }
          stack_.push_back(false);
          continue;
        case '"': {
          ++p_;
          Discard d;
          string_body(d);
          break;
        }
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
        default: {
          if (c != '-' && !is_digit(c)) fail("expected value");
          Number n;
          scan_number<Want::Skip>(n);
        }
      }
      // after a value: close containers until one continues
      for (;;) {
        if (stack_.empty()) return;
        c = next_token();
        char close = stack_.back() ? '}' : ']';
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

  [[gnu::noinline]] int next_token_slow() {
    skip_ws();
    return peek();
  }

  [[gnu::noinline]] void colon_slow() {
    int c = next_token();
    if (c != ':') fail(c < 0 ? "EOF while parsing an object" : "expected `:`");
    ++p_;
    skip_ws();
  }

  // ---- strings ----

  template <class Sink>
  void escape(Sink& out, Pos at) {  // just after the backslash at `at`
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
        char seq[4];
        size_t n = 0;
        append_utf8(seq, n, cp);
        out.append(seq, seq + n);
        return;
      }
      default:
        fail("invalid escape", at);
    }
    out.push(ch);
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
  template <class Sink>
  void utf8(Sink& out) {
    Pos at = here();
    auto b0 = static_cast<unsigned char>(*p_);
    const Utf8Lead lead = utf8_lead(b0);
    const int n = lead.continuations;
    if (!lead.valid || n == 0) fail("invalid UTF-8", at);
    int lo = lead.first_lo, hi = lead.first_hi;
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
    out.append(seq, seq + n + 1);
  }

  // ---- keys ----

  // Longer than every record key: such a key is compared only that far.
  static constexpr size_t kKeyBytes = 32;

  static bool same(std::string_view a, const char* b, size_t n) {
    if (a.size() != n) return false;
    for (size_t k = 0; k < n; ++k)
      if (a[k] != b[k]) return false;
    return true;
  }

  // ---- numbers ----

  enum class Want { Skip, Quote, U32, F64 };

  struct Number {
    bool negative = false;
    bool integer = true;  // no fraction, no exponent
    Pos start{};
    uint64_t value = 0;  // Want::U32: the integer, saturated past 32 bits
    QuoteText text;      // Want::Quote, U32: the number as written, cut
  };

  // Checks the JSON number grammar at the current position; keeps what W asks
  // for, in bounded memory.
  template <Want W>
  void scan_number(Number& n) {
    n.start = here();
    auto take = [&](char c) {
      if constexpr (W == Want::Quote || W == Want::U32) n.text.push(c);
      ++p_;
    };
    int c = peek();
    if (c == '-') {
      n.negative = true;
      if constexpr (W == Want::F64) acc_.negative = true;
      take('-');
      c = peek();
    }
    if (c == '0') {
      take('0');
      if (is_digit(peek())) fail("invalid number: leading zero");
    } else if (is_digit(c)) {
      do {
        if constexpr (W == Want::U32) {
          if (n.value <= UINT32_MAX) n.value = n.value * 10 + static_cast<uint64_t>(c - '0');
        }
        if constexpr (W == Want::F64) acc_.int_digit(static_cast<char>(c));
        take(static_cast<char>(c));
        c = peek();
      } while (is_digit(c));
    } else {
      fail(c < 0 ? "EOF while parsing a value" : "invalid number");
    }
    c = peek();
    if (c == '.') {
      n.integer = false;
      take('.');
      c = peek();
      if (!is_digit(c)) fail(c < 0 ? "EOF while parsing a value" : "invalid number");
      do {
        if constexpr (W == Want::F64) acc_.frac_digit(static_cast<char>(c));
        take(static_cast<char>(c));
        c = peek();
      } while (is_digit(c));
    }
    if (c == 'e' || c == 'E') {
      n.integer = false;
      take(static_cast<char>(c));
      c = peek();
      if (c == '+' || c == '-') {
        if constexpr (W == Want::F64) acc_.exp_negative = c == '-';
        take(static_cast<char>(c));
        c = peek();
      }
      if (!is_digit(c)) fail(c < 0 ? "EOF while parsing a value" : "invalid number");
      do {
        if constexpr (W == Want::F64) acc_.exp_digit(static_cast<char>(c));
        take(static_cast<char>(c));
        c = peek();
      } while (is_digit(c));
    }
  }

  static std::string not_an_integer(const Number& n, std::string_view expected) {
    return "invalid type: floating point `" + quoted(n.text) + "`, expected " + std::string(expected);
  }

  uint32_t u32_slow() {
    int c = peek();
    if (c != '-' && !is_digit(c)) wrong_kind("u32");
    Number n;
    scan_number<Want::U32>(n);
    if (!n.integer) fail(not_an_integer(n, "u32"), n.start);
    if (n.negative && n.value != 0) fail("invalid value: integer `" + quoted(n.text) + "`, expected u32", n.start);
    if (n.value > UINT32_MAX) fail("invalid value: integer `" + quoted(n.text) + "`, expected u32", n.start);
    return static_cast<uint32_t>(n.value);  // "-0" is 0
  }

  // ---- any value ----

  void skip_key(int c) {
    if (c != '"') fail(c < 0 ? "EOF while parsing an object" : "key must be a string");
    ++p_;
    Discard d;
    string_body(d);
    colon();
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
  FloatAccumulator acc_;     // the float at hand
  std::vector<bool> stack_;  // per container a skipped value is inside: an object?
};

}  // namespace korvane::model_scan
