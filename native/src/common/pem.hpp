#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Why `pem` cannot serve as a trusted root (no certificate in it, or one that
// does not parse), or none when every certificate in it reads.
std::optional<std::string> root_pem_problem(std::string_view pem);

}  // namespace korvane
