#pragma once
// How a page request of the web view maps onto the asset table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell_core/assets.hpp"

namespace korvane::shell {

// Percent-decodes `text`; byte sequences that are not UTF-8 become U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// The keys to try for a request path, in order: the path's key, with ".html",
// with "/index.html", then "/index.html".
std::vector<std::string> asset_candidates(std::string_view request_path);

// The content type served for a key, from its extension.
std::string_view content_type_for(std::string_view key);

struct ServedAsset {
  std::string key;
  std::vector<unsigned char> bytes;
  std::string_view content_type;
};

// The first candidate of `request_path` that the table yields; nothing only
// when even "/index.html" yields nothing.
std::optional<ServedAsset> resolve_asset(const EmbeddedAssetTable& table, std::string_view request_path);

}  // namespace korvane::shell
