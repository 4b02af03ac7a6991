#pragma once
// The URL opener: a page script that sends qualifying link clicks to the
// system's handler, and the opener's commands.
#include <string_view>

#include "app/core.hpp"
#include "common/json_value.hpp"
#include "shell_core/acl.hpp"

namespace korvane::shell {

// Added to every page at document start.
extern const char* const kOpenerScript;

// "plugin:opener|open_url" {"url"} and "plugin:opener|reveal_item_in_dir" {"path"}.
CommandReply run_opener_command(const PermissionGrants& grants, std::string_view command, const JsonValue& args);

}  // namespace korvane::shell
