/*
 * Upper-cases and trims UTF-8 text with ICU. Upper-casing borrows a case map kept per thread and
 * falls back to an unchanged copy on failure; trimming walks inward from both ends and returns a
 * view into the caller's text.
 */
#include "common/unicode.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace korvane {
namespace {

struct CaseMapCloser {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

// Opened on a thread's first use and closed when the thread ends. A failed open is kept as null
// and not tried again on that thread.
UCaseMap* root_case_map() {
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, CaseMapCloser> m(ucasemap_open("", 0, &status));
    if (U_FAILURE(status)) m.reset();
    return m;
  }();
  return map.get();
}

// ICU's UTF-8 macros give a negative value for ill-formed bytes, so trimming stops there.
bool is_white_space(UChar32 c) {
  return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

}  // namespace

std::string unicode_upper(std::string_view s) {
  UCaseMap* map = root_case_map();
  // The size limit keeps the lengths passed to ICU within int32_t.
  if (map == nullptr || s.empty() || s.size() > INT32_MAX / 4) return std::string(s);
  std::string out(s.size() + 16, '\0');
  for (int pass = 0; pass < 2; ++pass) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToUpper(map, out.data(), static_cast<int32_t>(out.size()), s.data(),
                                     static_cast<int32_t>(s.size()), &status);
    // On overflow ICU reports the length it needs, and the second pass uses exactly that. Ten "ΐ"
    // take 20 bytes but 60 in upper case, more than the first guess of 36.
    if (status == U_BUFFER_OVERFLOW_ERROR && pass == 0) {
      out.assign(static_cast<size_t>(n), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(s);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return std::string(s);
}

std::string_view trim_unicode_whitespace(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  if (s.size() > INT32_MAX) return s;
  const auto len = static_cast<int32_t>(s.size());
  int32_t begin = 0;
  while (begin < len) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(p, next, len, c);
    if (!is_white_space(c)) break;
    begin = next;
  }
  int32_t end = len;
  // Bounded by begin, so text made only of white space ends as an empty view.
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(p, begin, prev, c);
    if (!is_white_space(c)) break;
    end = prev;
  }
  return s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

}  // namespace korvane
