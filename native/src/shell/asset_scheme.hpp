#pragma once
// Serves the web view's requests on the app's own scheme from the asset table.
#include <webkit2/webkit2.h>

#include "shell_core/assets.hpp"

namespace korvane::shell {

// Registers "korvane" on `context` (also as CORS-enabled, which top-level loads
// and module scripts with crossorigin need). `table` outlives the context.
void register_asset_scheme(WebKitWebContext* context, const EmbeddedAssetTable& table);

}  // namespace korvane::shell
