/*
 * Pins four decisions about what the window may do: which commands it may call, which pages may
 * use the bridge, where it may navigate, and which addresses may be opened outside. The command
 * and opener checks take the grants from `generate_context`, so changing those grants can change
 * the expected rows. The bridge and navigation checks depend on their arguments alone.
 */
#include "shell_core/acl.hpp"

#include <gtest/gtest.h>

#include "shell_core/context.hpp"

namespace korvane::shell {
namespace {

TEST(acl, shell_commands_run_only_as_granted_for_main) {
  const PermissionGrants grants = generate_context().grants;
  // The prefix `plugin:` decides whether the grants apply, and it is compared with case:
  // `Plugin:opener|open_url` counts as one of the program's own commands and passes. No rejection
  // does not mean that the command exists, as `no_such_command` shows. Window names are compared
  // with case too, so `Main` is not `main`.
  struct Row {
    const char* command;
    const char* window;
    // Empty when the command may go ahead, otherwise the exact message.
    std::optional<std::string> rejection;
  } rows[] = {
      {"plugin:opener|open_url", "main", std::nullopt},
      {"plugin:opener|reveal_item_in_dir", "main", std::nullopt},
      {"plugin:app|version", "main", std::nullopt},
      // granted commands, other windows
      {"plugin:opener|open_url", "other", "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:opener|open_url", "", "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:opener|open_url", "Main", "Command plugin:opener|open_url not allowed by ACL"},
      // commands outside the grants
      {"plugin:fs|read_file", "main", "Command plugin:fs|read_file not allowed by ACL"},
      {"plugin:shell|execute", "main", "Command plugin:shell|execute not allowed by ACL"},
      {"plugin:opener|open_path", "main", "Command plugin:opener|open_path not allowed by ACL"},
      {"plugin:", "main", "Command plugin: not allowed by ACL"},
      // the program's own commands are outside the grants, whichever window
      {"get_data_status", "main", std::nullopt},
      {"get_data_status", "other", std::nullopt},
      {"no_such_command", "main", std::nullopt},
      {"Plugin:opener|open_url", "other", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(check_command(grants, row.command, row.window), row.rejection) << row.command << " @" << row.window;
}

TEST(acl, bridge_answers_only_main_on_the_app_origin) {
  struct Row {
    const char* window;
    const char* uri;
    bool accepted;
  } rows[] = {
      {"main", "korvane://localhost/", true},
      {"main", "korvane://localhost", true},
      {"main", "korvane://localhost/deep/view?x=1#y", true},
      {"other", "korvane://localhost/", false},
      {"main", "korvane://localhost.example.com/", false},
      {"main", "korvane://localhost:8080/", false},
      {"main", "korvane://localhostx/", false},
      {"main", "KORVANE://localhost/", false},
      {"main", "https://example.com/", false},
      {"main", "http://localhost:1420/", false},
      {"main", "about:blank", false},
      {"main", "", false},
  };
  for (const auto& row : rows) EXPECT_EQ(bridge_accepts(row.window, row.uri), row.accepted) << row.uri;
}

TEST(acl, navigation_stays_on_the_app_origin) {
  // `about:blank` may be loaded although `bridge_accepts` refuses it, so a blank page can be shown
  // without being able to call commands.
  struct Row {
    const char* uri;
    bool allowed;
  } rows[] = {
      {"korvane://localhost/", true},
      {"korvane://localhost/index.html", true},
      {"about:blank", true},
      {"https://example.com/", false},
      {"http://localhost:1420/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,hi", false},
      {"javascript:alert(1)", false},
      {"korvane://elsewhere/", false},
      {"", false},
  };
  for (const auto& row : rows) EXPECT_EQ(navigation_allowed(row.uri), row.allowed) << row.uri;
}

TEST(acl, opener_opens_web_mail_and_telephone_addresses_only) {
  // The permitted schemes come from the generated grants, not from a list in this test.
  const PermissionGrants grants = generate_context().grants;
  struct Row {
    const char* url;
    bool allowed;
  } rows[] = {
      {"https://example.com/a?b=c", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},  // schemes compare without case
      {"mailto:someone@example.com", true},
      {"tel:+15551234", true},
      {"https://", false},
      {"https:example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"korvane://localhost/", false},
      {"ftp://example.com/", false},
      {"smb://host/share", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\n", false},
      {"mailto", false},
      {"", false},
  };
  for (const auto& row : rows) EXPECT_EQ(opener_allows(grants, row.url), row.allowed) << row.url;
}

}  // namespace
}  // namespace korvane::shell
