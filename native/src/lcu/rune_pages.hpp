#pragma once
// Writing a rune page into the League client, replacing pages of the same name.
#include "common/result.hpp"
#include "lcu/lcu_error.hpp"
#include "records/client.hpp"

namespace korvane {

class LcuClient;

// Lists the pages, deletes those named like `page` (one at a time, outcome ignored),
// then creates `page`.
Result<void, LcuError> import_rune_page(const LcuClient& client, const RunePage& page);

}  // namespace korvane
