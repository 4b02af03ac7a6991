/*
 * Assembles the application's context from constants, the embedded asset table and the icon bytes,
 * and can do so on a thread with a stack of chosen size. The parsers check even the built-in
 * version and address, and throw on a bad one. On the thread path that exception is caught and
 * printed, and the caller gets an empty result. A direct call to generate_context lets it through.
 */
#include "shell_core/context.hpp"

#include <fnmatch.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <regex>
#include <stdexcept>

#include "common/build_info.hpp"
#include "common/decimal.hpp"

namespace korvane::shell {
namespace {

#include "shell_core/window_icon.inc"  // kWindowIcon: 1,024 bytes of RGBA

constexpr const char* kDevUrl = "http://localhost:1420/";

// Digits only, without a leading zero unless the number is 0.
std::uint64_t parse_number(const std::string& s, const std::string& whole) {
  // "0" passes and "01" does not; the error quotes the whole version, not just the part that
  // failed.
  const auto v = parse_decimal<std::uint64_t>(s);
  if (!v || (s.size() > 1 && s[0] == '0')) throw std::invalid_argument("not a semantic version: " + whole);
  return *v;
}

// A window label pattern (fnmatch); throws when it does not compile.
std::string compile_window_pattern(std::string pattern) {
  // Matching against an empty string only tests the pattern: a match and FNM_NOMATCH both mean it
  // is well formed, and any other code is an error.
  int rc = fnmatch(pattern.c_str(), "", 0);
  if (rc != 0 && rc != FNM_NOMATCH) throw std::invalid_argument("bad window pattern: " + pattern);
  return pattern;
}

PermissionGrants default_grants() {
  PermissionGrants g;
  g.capability = "default";
  g.permission_sets = {"core:app:default",    "core:event:default",     "core:image:default", "core:menu:default",
                       "core:path:default",   "core:resources:default", "core:tray:default",  "core:webview:default",
                       "core:window:default", "opener:default"};
  // The shell commands that this shell has, each granted for the window "main".
  for (const char* name :
       {"plugin:app|name", "plugin:app|version", "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir"}) {
    g.commands.push_back({name, {compile_window_pattern(std::string(kMainWindow))}});
  }
  g.opener_url_scope = {"http://*", "https://*", "mailto:*", "tel:*"};
  return g;
}

}  // namespace

SemVer parse_semver(const std::string& text) {
  static const std::regex re(R"(^(\d+)\.(\d+)\.(\d+)(?:-([0-9A-Za-z.-]+))?(?:\+([0-9A-Za-z.-]+))?$)");
  std::smatch m;
  if (!std::regex_match(text, m, re)) throw std::invalid_argument("not a semantic version: " + text);
  // "1.2.3-rc.1+7" gives 1, 2, 3, "rc.1" and "7"; a group that is absent gives an empty string.
  return {parse_number(m[1], text), parse_number(m[2], text), parse_number(m[3], text), m[4], m[5]};
}

Url parse_url(const std::string& text) {
  static const std::regex re(R"(^([A-Za-z][A-Za-z0-9+.-]*)://([^/:?#]+)(?::(\d{1,5}))?(/[^?#]*)?$)");
  std::smatch m;
  if (!std::regex_match(text, m, re)) throw std::invalid_argument("not an address: " + text);
  // Port 0 stands for an address that names none; a missing path becomes "/".
  Url u{m[1], m[2], 0, m[4].matched ? std::string(m[4]) : "/"};
  if (m[3].matched) {
    const auto port = parse_decimal<int>(m[3].str());
    // The pattern admits five digits, so 99999 gets this far and is refused here.
    if (!port || *port > 65535) throw std::invalid_argument("not an address: " + text);
    u.port = *port;
  }
  return u;
}

AppContext generate_context() {
  AppContext c;
  c.config.product_name = "Korvane";
  c.config.version = kVersion;
  c.config.identifier = "app.korvane.desktop";
  c.config.windows = {WindowConfig{}};
  c.config.build = {parse_url(kDevUrl), "../dist"};
  c.config.bundle = {{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png"}, "desktop"};
  // The context only points at the table, so comparing two contexts compares this address, not the
  // files.
  c.assets = &embedded_asset_table();
  // The length comes from the source, so the included icon must stay at the 16 x 16 x 4 = 1,024
  // bytes that the array holds.
  std::memcpy(c.window_icon.rgba.data(), kWindowIcon, sizeof kWindowIcon);
  c.package = {"Korvane", parse_semver(c.config.version), "you", "Auto-import optimal item sets for League of Legends",
               "marrowquintels"};
  c.grants = default_grants();
  return c;
}

AppContext build_context_thread_main() {
  return generate_context();
}

std::optional<AppContext> build_context_on_thread(ThreadCreateFn create) {
  struct Job {
    std::optional<AppContext> result;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStack);
  // The thread writes into this job through a raw pointer; the join below keeps the job alive
  // until the thread has finished.
  auto job = std::make_unique<Job>();
  pthread_t thread;
  int rc = create(
      &thread, &attr,
      [](void* arg) -> void* {
        auto* j = static_cast<Job*>(arg);
        // An exception that left the thread's start function would end the program.
        try {
          j->result = build_context_thread_main();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "generated context panicked during creation: %s\n", e.what());
        } catch (...) {
          std::fprintf(stderr, "generated context panicked during creation\n");
        }
        return nullptr;
      },
      job.get());
  pthread_attr_destroy(&attr);
  // The create call returns its error code rather than setting errno. No thread exists then, so
  // there is nothing to join.
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(rc));
    return std::nullopt;
  }
  // Linux allows 15 characters in a thread name, and this one uses all of them.
  pthread_setname_np(thread, "gen-app-context");
  pthread_join(thread, nullptr);
  return std::move(job->result);
}

}  // namespace korvane::shell
