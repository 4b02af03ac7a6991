#pragma once
// Unicode text operations over UTF-8 (ICU underneath).
#include <string>
#include <string_view>

namespace korvane {

// Full default (root-locale) upper-casing: "straße" -> "STRASSE".
std::string unicode_upper(std::string_view s);

// `s` without the Unicode White_Space characters at either end.
std::string_view trim_unicode_whitespace(std::string_view s);

}  // namespace korvane
