#pragma once
#include <string>
#include <string_view>

namespace korvane {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string base64_encode(std::string_view bytes);

}  // namespace korvane
