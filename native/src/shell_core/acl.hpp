#pragma once
// Which bridge calls run: the compiled-in grants for shell and plugin commands.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::shell {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kPluginPrefix = "plugin:";
// The app's own origin; the bridge answers pages of this origin only.
inline constexpr std::string_view kScheme = "korvane";
inline constexpr std::string_view kOrigin = "korvane://localhost";

struct GrantedCommand {
  std::string command;               // "plugin:opener|open_url"
  std::vector<std::string> windows;  // window label patterns (fnmatch)
  bool operator==(const GrantedCommand&) const = default;
};

struct PermissionGrants {
  std::string capability;                    // "default"
  std::vector<std::string> permission_sets;  // "core:app:default", "opener:default", ...
  std::vector<GrantedCommand> commands;
  std::vector<std::string> opener_url_scope;  // URL patterns (fnmatch) that the opener may open
  bool operator==(const PermissionGrants&) const = default;
};

// Nothing when the call may run; otherwise the rejection text. Names that start
// with "plugin:" run only as granted for the calling window; the program's own
// commands are outside the grants.
std::optional<std::string> check_command(const PermissionGrants& grants, std::string_view command,
                                         std::string_view window);

// Whether the bridge answers a call from `window` showing `page_uri`: only the
// window "main" on the app's own origin.
bool bridge_accepts(std::string_view window, std::string_view page_uri);

// Whether the web view may load `uri` in any frame: the app's origin and about:blank only.
bool navigation_allowed(std::string_view uri);

// Whether the opener may hand `url` to the system: a web page (plain or secure),
// a mail address or a telephone number within the scope.
bool opener_allows(const PermissionGrants& grants, std::string_view url);

}  // namespace korvane::shell
