/*
 * Checks the application context that generate_context() builds from compiled-in values: the
 * window, the package, the permission grants, the icon and the assets. It also covers
 * build_context_on_thread(), which does the same work on a thread with a stack size of its own,
 * and the strict parsers for versions and URLs, which throw on bad text.
 */
#include "shell_core/context.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace korvane::shell {
namespace {

TEST(context, built_twice_is_equal) {
  EXPECT_EQ(generate_context(), generate_context());
  // The result is empty when the thread could not be started, so it is tested before it is read.
  auto threaded = build_context_on_thread();
  ASSERT_TRUE(threaded);
  EXPECT_EQ(*threaded, generate_context());
}

TEST(context, a_context_thread_that_cannot_start_is_reported_not_aborted) {
  // Static, so that the lambda below can write to it without a capture and still convert to a
  // plain function pointer.
  static size_t asked_stack = 0;
  testing::internal::CaptureStderr();
  // Stands in for pthread_create and starts nothing. Like the real one it returns the error number
  // instead of setting errno, and that number must reach the message.
  const auto none = build_context_on_thread([](pthread_t*, const pthread_attr_t* attr, void* (*)(void*), void*) {
    pthread_attr_getstacksize(attr, &asked_stack);
    return EAGAIN;
  });
  // Ends the capture before the checks, so that their own output is not swallowed.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(none);
  EXPECT_EQ(asked_stack, kContextThreadStack);
  EXPECT_EQ(err, std::string("unable to create thread with 8MiB stack: ") + std::strerror(EAGAIN) + "\n");
}

TEST(context, window_main_and_package) {
  const AppContext c = generate_context();
  // windows[0] is read next, so a wrong count must stop the test.
  ASSERT_EQ(c.config.windows.size(), 1u);
  const WindowConfig& w = c.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Korvane");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(std::pair(w.width, w.height), std::pair(1200, 750));
  EXPECT_EQ(std::pair(w.min_width, w.min_height), std::pair(1100, 650));
  // Optional limits and positions must be unset and these flags off; one of them set is enough to
  // fail.
  EXPECT_FALSE(w.max_width || w.x || w.incognito || w.page_receives_drops || w.secure_scheme);
  EXPECT_TRUE(w.center && w.resizable && w.decorations && w.visible);

  EXPECT_EQ(c.config.product_name, "Korvane");
  EXPECT_EQ(c.config.version, "0.2.2");
  // The same version as the text above, split into numbers, with no pre-release or build part.
  EXPECT_EQ(c.package.version, (SemVer{0, 2, 2, "", ""}));
  EXPECT_EQ(c.package.name, "Korvane");
  EXPECT_EQ(c.package.authors, "you");
  EXPECT_EQ(c.package.description, "Auto-import optimal item sets for League of Legends");
  EXPECT_EQ(c.package.package_name, "marrowquintels");
  EXPECT_EQ(c.config.build.dev_url, (Url{"http", "localhost", 1420, "/"}));
  EXPECT_EQ(c.config.build.frontend_dist, "../dist");
  EXPECT_FALSE(c.config.security.csp);
  EXPECT_FALSE(c.app_icon);
  EXPECT_FALSE(c.global_page_scripts);
  // Compares addresses: the context refers to the shared table and holds no copy of it.
  EXPECT_EQ(c.assets, &embedded_asset_table());
}

TEST(context, grants_name_only_the_main_window) {
  const PermissionGrants g = generate_context().grants;
  EXPECT_EQ(g.permission_sets.size(), 10u);
  // Without this an empty list would pass, as the loop would check nothing.
  ASSERT_FALSE(g.commands.empty());
  for (const auto& cmd : g.commands) {
    EXPECT_TRUE(cmd.command.starts_with("plugin:")) << cmd.command;
    EXPECT_EQ(cmd.windows, std::vector<std::string>{"main"}) << cmd.command;
  }
  EXPECT_EQ(g.opener_url_scope, (std::vector<std::string>{"http://*", "https://*", "mailto:*", "tel:*"}));
}

TEST(context, window_icon_is_16_by_16_rgba) {
  const Icon icon = generate_context().window_icon;
  EXPECT_EQ(std::pair(icon.width, icon.height), std::pair(16, 16));
  // 16 x 16 pixels of 4 bytes each: 1024.
  EXPECT_EQ(icon.rgba.size(), 1024u);
  int opaque = 0;
  // The alpha value is the fourth byte of a pixel, so the loop starts at 3 and steps by 4. Of the
  // 256 pixels more than half must be fully opaque.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) opaque += icon.rgba[i] == 255;
  EXPECT_GT(opaque, 128);  // a picture, not an empty square
}

TEST(context, compiled_in_values_parse_or_throw) {
  struct Row {
    const char* text;
    // Empty when the text must be refused. A version needs exactly three numbers, without leading
    // zeros or a "v" in front.
    std::optional<SemVer> version;
  } versions[] = {
      {"0.2.2", SemVer{0, 2, 2, "", ""}},
      {"1.20.300-rc.1+b5", SemVer{1, 20, 300, "rc.1", "b5"}},
      {"0.2", std::nullopt},
      {"01.2.2", std::nullopt},
      {"0.2.2.0", std::nullopt},
      {"v0.2.2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : versions) {
    if (row.version)
      EXPECT_EQ(parse_semver(row.text), *row.version) << row.text;
    else
      EXPECT_THROW(parse_semver(row.text), std::invalid_argument) << row.text;
  }
  EXPECT_EQ(parse_url("http://localhost:1420/"), (Url{"http", "localhost", 1420, "/"}));
  // A URL without a port gives 0, not the scheme's usual port, and one without a path gives "/".
  EXPECT_EQ(parse_url("https://example.com"), (Url{"https", "example.com", 0, "/"}));
  // In turn: no "://", no host, a port above 65535 and a port that is not a number.
  for (const char* bad : {"localhost:1420", "http://", "http://host:99999/", "http://host:port/"})
    EXPECT_THROW(parse_url(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace korvane::shell
