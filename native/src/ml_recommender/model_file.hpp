#pragma once
// The streaming reader of the recommendation model file.
#include <cstddef>
#include <istream>
#include <string>

#include "common/result.hpp"
#include "ml_recommender/model.hpp"

namespace korvane {

// Size of the reader's one buffer.
inline constexpr std::size_t kModelReadBuffer = 8192;

// Reads the stream from its current position to its end as one model, in one
// pass through an 8 KiB buffer, straight into the records (no document, the
// text is never held whole). The error names the first fault and where it
// stood: "missing field `version` at line 3, column 14".
Result<RawModel, std::string> read_raw_model(std::istream& in);

}  // namespace korvane
