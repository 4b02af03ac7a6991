#pragma once
// Effect flags from an item's description text, by keyword.
#include <string>
#include <string_view>

#include "records/item.hpp"

namespace korvane {

// `s` lower-cased as Unicode does, as far as it matters for ASCII keywords:
// ASCII letters, KELVIN SIGN (to "k") and capital I with dot (to "i" and a
// combining dot) are mapped; every other character is kept, since its lower
// case never contains ASCII.
std::string lower_for_keywords(std::string_view s);

// True when `word` occurs anywhere in `lowered`, also inside a longer word.
inline bool has_keyword(std::string_view lowered, std::string_view word) {
  return lowered.find(word) != std::string_view::npos;
}

// The flags whose keyword rules hold in `text` (lower-cased here).
PassiveFlags description_passive_flags(std::string_view text);

}  // namespace korvane
