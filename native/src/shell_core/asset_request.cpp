/*
 * Turns the path of a page request into an embedded asset and its content type. resolve_asset has
 * the path decoded and cleaned into a list of candidate keys, then serves the first one the table
 * holds. The last candidate is the start page, so an unknown path still gets an answer as long as
 * the table has that page.
 */
#include "shell_core/asset_request.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace korvane::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = b(i);
  if (c < 0x80) return 1;
  std::size_t n;
  // The bounds of the second byte depend on the first: after E0 and F0 the raised minimum rejects
  // overlong forms, and after F4 the lowered maximum stops at U+10FFFF. Later bytes use the full
  // 80 to BF range.
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace

// Works in two passes, because one character may be spread over several escapes: %C3%A9 must
// become two bytes before it can be checked as one sequence. An incomplete or non-hex escape such
// as %zz stays as written. Each byte that starts no valid sequence becomes U+FFFD, so the result
// is always valid UTF-8.
std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int h = hex_value(text[i + 1]);
      int l = hex_value(text[i + 2]);
      if (h >= 0 && l >= 0) {
        bytes.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (std::size_t n = utf8_sequence(bytes, i)) {
      out.append(bytes, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::vector<std::string> asset_candidates(std::string_view request_path) {
  std::string_view raw = request_path;
  // Removed before decoding, so only a literal slash counts here; an escaped %2F becomes a
  // separator afterwards.
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string path = percent_decode_lossy(raw);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // Components joined behind a leading "/"; empty and "." components drop out.
  std::string key;
  std::size_t start = 0;
  // With <= the empty part after a final slash is visited too, and start then passes the size and
  // ends the loop. For example, a//./b gives the key /a/b.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  // Reached when nothing but separators and dots was left, as for "/.".
  if (key.empty()) key = "/index.html";
  // The order is the priority: /about tries /about, /about.html, /about/index.html, then the start
  // page.
  return {key, key + ".html", key + "/index.html", "/index.html"};
}

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".txt", "text/plain"},
  }};
  std::size_t slash = key.rfind('/');
  std::size_t dot = key.rfind('.');
  // A dot before the last slash belongs to a folder name, so /v1.2/readme has no extension and
  // gets the default type.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string_view ext = key.substr(dot);
    for (auto [e, type] : kTypes) {
      if (e.size() != ext.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < e.size(); ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != e[i]) same = false;
      }
      if (same) return type;
    }
  }
  return "application/octet-stream";
}

std::optional<ServedAsset> resolve_asset(const EmbeddedAssetTable& table, std::string_view request_path) {
  for (std::string& key : asset_candidates(request_path)) {
    if (auto bytes = table.lookup(key)) {
      // The type follows the key that matched, not the request: /about served from /about.html is
      // text/html. It is taken before key is moved away, and it views a string literal, so it
      // outlives the key.
      std::string_view type = content_type_for(key);
      return ServedAsset{std::move(key), std::move(*bytes), type};
    }
  }
  return std::nullopt;
}

}  // namespace korvane::shell
