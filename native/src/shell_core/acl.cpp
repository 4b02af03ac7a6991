/*
 * Decides by text comparison alone which commands, pages and URLs are let through. Command grants
 * and the opener's scope are fnmatch patterns from PermissionGrants, while the page checks compare
 * with the fixed origin. The functions keep no state, so they can be called in any order.
 */
#include "shell_core/acl.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

namespace korvane::shell {
namespace {

bool matches(const std::string& pattern, const std::string& text) {
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

bool starts_with_origin(std::string_view uri) {
  if (!uri.starts_with(kOrigin)) return false;
  std::string_view rest = uri.substr(kOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace

std::optional<std::string> check_command(const PermissionGrants& grants, std::string_view command,
                                         std::string_view window) {
  if (!command.starts_with(kPluginPrefix)) return std::nullopt;
  // fnmatch needs a terminated string, which a string_view does not promise.
  std::string label(window);
  bool allowed = std::ranges::any_of(grants.commands, [&](const GrantedCommand& g) {
    return g.command == command &&
           std::ranges::any_of(g.windows, [&](const std::string& w) { return matches(w, label); });
  });
  if (allowed) return std::nullopt;
  return "Command " + std::string(command) + " not allowed by ACL";
}

bool bridge_accepts(std::string_view window, std::string_view page_uri) {
  return window == kMainWindow && starts_with_origin(page_uri);
}

bool navigation_allowed(std::string_view uri) {
  return starts_with_origin(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

bool opener_allows(const PermissionGrants& grants, std::string_view url) {
  // A scheme (RFC 3986) compared without case, then the scope patterns.
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  std::string normal;
  for (std::size_t i = 0; i < url.size(); ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7F || c == ' ') return false;
    if (i < colon) {
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
      c = static_cast<unsigned char>(std::tolower(c));
    }
    normal.push_back(static_cast<char>(c));
  }
  std::string_view scheme(normal.data(), colon);
  if ((scheme == "http" || scheme == "https") && normal.size() <= colon + 3) return false;  // no host
  return std::ranges::any_of(grants.opener_url_scope, [&](const std::string& p) { return matches(p, normal); });
}

}  // namespace korvane::shell
