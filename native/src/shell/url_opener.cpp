/*
 * Passes links and file locations from the page to the desktop's default handlers. The injected
 * script turns a qualifying click into an open_url message, and run_opener_command carries out
 * that command and the reveal one. Each command takes a single string from its arguments, and a
 * refusal or failure comes back as a CommandReply holding false and the reason.
 */
#include "shell/url_opener.hpp"

#include <gio/gio.h>

#include <string>

#include "shell/glib_ptr.hpp"
#include "shell_core/bridge_message.hpp"

namespace korvane::shell {

// The listener sits on window in the bubbling phase, so handlers nearer the link normally run
// first and can keep the click by calling preventDefault. composedPath also finds links inside
// open shadow trees. The click is cancelled only after the scheme test, so a link with another
// scheme keeps its normal behaviour.
const char* const kOpenerScript = R"JS((() => {
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const a = e.composedPath().find((el) => el instanceof HTMLAnchorElement && el.href);
    if (!a || !(a.target === '_blank' || e.ctrlKey || e.shiftKey)) return;
    let url;
    try { url = new URL(a.href, window.location.href); } catch { return; }
    if (!schemes.includes(url.protocol)) return;
    e.preventDefault();
    window.webkit.messageHandlers.korvane.postMessage(
      JSON.stringify({ cmd: 'plugin:opener|open_url', args: { url: url.href } }));
  });
})();)JS";

namespace {

// The error side is a finished reply, which the caller returns unchanged. Fields other than key
// are ignored.
Result<std::string, CommandReply> text_arg(std::string_view command, const JsonValue& args, const char* key) {
  if (args.kind() != JsonValue::Kind::Object)
    return err(CommandReply{false, invalid_args_text(key, command, "expected an object")});
  const JsonValue* value = args.find(key);
  if (value == nullptr)
    return err(CommandReply{false, invalid_args_text(key, command, "missing field `" + std::string(key) + "`")});
  if (value->kind() != JsonValue::Kind::String)
    return err(CommandReply{false, invalid_args_text(key, command, "expected a string")});
  return std::string(value->str());
}

CommandReply launch(const std::string& uri) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
    GErrorPtr error(raw);
    return {false, "Failed to open " + uri + ": " + (error ? error->message : "unknown error")};
  }
  return {true, "null"};
}

CommandReply reveal(const std::string& path) {
  auto file = GObjectRef<GFile>::adopt(g_file_new_for_path(path.c_str()));
  // GIO would resolve a relative path against the working directory, so only absolute paths pass.
  if (!g_path_is_absolute(path.c_str()) || !g_file_query_exists(file.get(), nullptr))
    return {false, "Path does not exist: " + path};
  GCharPtr uri(g_file_get_uri(file.get()));
  // The desktop's file manager shows the item selected; without one, open its folder.
  GError* raw = nullptr;
  if (auto bus = GObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))) {
    const gchar* uris[] = {uri.get(), nullptr};
    // Blocks for at most 2000 ms and consumes the floating argument tuple. A null result, as when
    // no file manager owns the name, falls through to opening the folder.
    GVariant* ret = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &raw);
    GErrorPtr error(raw);
    if (ret) {
      g_variant_unref(ret);
      return {true, "null"};
    }
  }
  auto parent = GObjectRef<GFile>::adopt(g_file_get_parent(file.get()));
  // The root folder has no parent, so for "/" the folder itself is opened.
  GCharPtr parent_uri(g_file_get_uri(parent ? parent.get() : file.get()));
  return launch(parent_uri.get());
}

}  // namespace

CommandReply run_opener_command(const PermissionGrants& grants, std::string_view command, const JsonValue& args) {
  if (command == "plugin:opener|open_url") {
    auto url = text_arg(command, args, "url");
    if (!url) return url.error();
    // The scope is tested on a normalised copy, but the URL is launched as it was given.
    if (!opener_allows(grants, *url)) return {false, "Not allowed to open url " + *url};
    return launch(*url);
  }
  if (command == "plugin:opener|reveal_item_in_dir") {
    auto path = text_arg(command, args, "path");
    if (!path) return path.error();
    return reveal(*path);
  }
  return {false, "Command " + std::string(command) + " not found"};
}

}  // namespace korvane::shell
