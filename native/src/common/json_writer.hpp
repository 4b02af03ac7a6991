#pragma once
// The one compact JSON writer of every record: keys in the order written, no
// spaces, shortest round-trip floats with ".0" on whole values, non-finite as
// null, strings escaped with lower-case \u00xx and invalid UTF-8 replaced.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class JsonValue;

void append_json_string(std::string& out, std::string_view s);
void append_json_f32(std::string& out, float v);
void append_json_f64(std::string& out, double v);

class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view k);

  JsonWriter& str(std::string_view s);
  JsonWriter& i64(int64_t v);
  JsonWriter& u64(uint64_t v);
  JsonWriter& f32(float v);
  JsonWriter& f64(double v);
  JsonWriter& boolean(bool v);
  JsonWriter& null();
  // A value that is already JSON text.
  JsonWriter& raw(std::string_view json);
  // A value as the reader holds it: objects as maps (members in name order,
  // of a repeated name the last), numbers by value (BigInt and Float through
  // f64), so values that read the same write the same text.
  JsonWriter& value(const JsonValue& v);

  JsonWriter& opt_str(const std::optional<std::string>& s) { return s ? str(*s) : null(); }
  template <class I>
  JsonWriter& opt_int(const std::optional<I>& v) {
    if (!v) return null();
    if constexpr (std::is_signed_v<I>)
      return i64(static_cast<int64_t>(*v));
    else
      return u64(static_cast<uint64_t>(*v));
  }
  JsonWriter& opt_f64(const std::optional<double>& v) { return v ? f64(*v) : null(); }

  template <class I>
  JsonWriter& int_array(const std::vector<I>& v) {
    begin_array();
    for (auto x : v) {
      if constexpr (std::is_signed_v<I>)
        i64(static_cast<int64_t>(x));
      else
        u64(static_cast<uint64_t>(x));
    }
    return end_array();
  }
  JsonWriter& str_array(const std::vector<std::string>& v) {
    begin_array();
    for (const auto& s : v) str(s);
    return end_array();
  }

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  std::string out_;
  std::vector<bool> first_;  // one per open container: nothing written in it yet
  bool after_key_ = false;
};

// The text that `write(JsonWriter&)` writes.
template <class Write>
std::string json_text(Write&& write) {
  JsonWriter w;
  write(w);
  return w.take();
}

}  // namespace korvane
