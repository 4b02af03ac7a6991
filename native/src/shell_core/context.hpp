#pragma once
// The compiled-in application context: configuration, window, grants, icon, assets.
#include <pthread.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell_core/acl.hpp"
#include "shell_core/assets.hpp"

namespace korvane::shell {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre, build;
  bool operator==(const SemVer&) const = default;
};
// Throws std::invalid_argument on a text that is not a semantic version.
SemVer parse_semver(const std::string& text);

struct Url {
  std::string scheme, host;
  int port = 0;
  std::string path;
  bool operator==(const Url&) const = default;
};
// "scheme://host[:port][/path]"; throws std::invalid_argument otherwise.
Url parse_url(const std::string& text);

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Korvane";
  int width = 1200, height = 750;
  int min_width = 1100, min_height = 650;
  std::optional<int> max_width, max_height;
  std::optional<int> x, y;  // none: centred
  bool center = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, shadow = true;
  bool visible = true, focus = true, focusable = true;
  bool fullscreen = false, maximized = false, transparent = false;
  bool always_on_top = false, always_on_bottom = false, visible_on_all_workspaces = false;
  bool content_protected = false, skip_taskbar = false;
  bool page_receives_drops = false;  // dropped files are the shell's, never the page's
  bool incognito = false;            // browser storage lasts across runs
  bool secure_scheme = false;        // the plain scheme of the local origin
  bool zoom_hotkeys = false, browser_extensions = false;
  bool operator==(const WindowConfig&) const = default;
};

struct SecurityConfig {
  std::optional<std::string> csp;      // none: pages are served as stored
  std::optional<std::string> dev_csp;  // none
  bool operator==(const SecurityConfig&) const = default;
};

struct BuildConfig {
  Url dev_url;                // where a development server would serve the page
  std::string frontend_dist;  // "../dist", relative to the native project
  bool operator==(const BuildConfig&) const = default;
};

struct BundleConfig {
  std::vector<std::string> icons;
  std::string packaging;  // "desktop": a .desktop entry and hicolor icons
  bool operator==(const BundleConfig&) const = default;
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, std::string> plugins;  // no plugin settings
  bool operator==(const Config&) const = default;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
  bool operator==(const PackageInfo&) const = default;
};

// 16 x 16, 4 bytes per pixel: red, green, blue, alpha.
struct Icon {
  int width = 16, height = 16;
  std::array<std::uint8_t, 16 * 16 * 4> rgba{};
  bool operator==(const Icon&) const = default;
};

struct AppContext {
  Config config;
  const EmbeddedAssetTable* assets = nullptr;
  Icon window_icon;
  std::optional<Icon> app_icon;
  PackageInfo package;
  PermissionGrants grants;
  bool global_page_scripts = false;
  bool operator==(const AppContext&) const = default;
};

// Builds the whole context from compiled-in values; the same every time.
AppContext generate_context();
// The body of the context thread.
AppContext build_context_thread_main();

// Starts a thread as pthread_create does; a seam for tests.
using ThreadCreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Runs build_context_thread_main on a thread with an 8 MiB stack and waits for it.
// Nothing when the body failed or the thread could not be created; the reason is
// on the error stream ("unable to create thread with 8MiB stack: <system text>").
std::optional<AppContext> build_context_on_thread(ThreadCreateFn create = pthread_create);

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

}  // namespace korvane::shell
