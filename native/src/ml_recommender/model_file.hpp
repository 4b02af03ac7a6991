#pragma once
// The streaming reader of the recommendation model file.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "ml_recommender/model.hpp"

namespace korvane {

// Size of the reader's one buffer.
inline constexpr std::size_t kModelReadBuffer = 8192;
// Bytes of an offending token quoted in an error text; a longer one is cut at
// a character boundary and followed by "…".
inline constexpr std::size_t kQuotedTokenBytes = 64;

// Reads the stream from its current position to its end as one model, in one
// pass through an 8 KiB buffer, straight into the records (no document, the
// text is never held whole). The error names the first fault and where it
// stood: "missing field `version` at line 3, column 14".
Result<RawModel, std::string> read_raw_model(std::istream& in);

// The same read, with the item, champion and slot keys of the statistic tables
// converted while reading (entries whose keys do not convert are left out;
// of several keys that give one id, the first in text order survives, whole)
// and the metadata's three texts checked but not kept.
Result<IdRawModel, std::string> read_id_model(std::istream& in);

// A numeric map key fed byte by byte: at most one leading '+', then ASCII
// digits (leading zeros allowed), at most 4294967295.
class IdKey {
 public:
  void push(unsigned char c) {
    if (bad_) return;
    if (c >= '0' && c <= '9') {
      digits_ = true;
      if (value_ == 0 && c == '0') {
        ++zeros_;
        return;
      }
      value_ = value_ * 10 + (c - '0');
      if (value_ > UINT32_MAX) bad_ = true;
    } else if (c == '+' && !plus_ && !digits_) {
      plus_ = true;
    } else {
      bad_ = true;
    }
  }
  void append(const char* b, const char* e) {
    for (; b != e; ++b) push(static_cast<unsigned char>(*b));
  }
  std::optional<uint32_t> id() const {
    if (bad_ || !digits_) return std::nullopt;
    return static_cast<uint32_t>(value_);
  }
  // Orders the keys that give one id as their texts compare: the smaller
  // rank is the smaller text ('+' before '0', then the digits).
  uint64_t rank() const {
    const uint64_t sign = plus_ ? 0 : uint64_t{1} << 63;
    if (value_ == 0) return sign | zeros_;             // "0" < "00"
    return sign | ((uint64_t{1} << 63) - 1 - zeros_);  // "007" < "07" < "7"
  }
  // The rank of a key of plain digits without a leading zero.
  static constexpr uint64_t kPlainRank = ~uint64_t{0};

 private:
  uint64_t value_ = 0;
  uint64_t zeros_ = 0;  // leading zeros
  bool plus_ = false;
  bool digits_ = false;
  bool bad_ = false;
};

}  // namespace korvane
