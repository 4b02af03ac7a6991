/*
 * Decides whether compositing should be turned off, asking the cheapest source first. The
 * environment is read before the device folder, and the renderer query comes last, so an early
 * answer spares the caller's query. A fact that could not be found counts as no sign of software
 * rendering.
 */
#include "shell_core/compositing.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace korvane::shell {
namespace {

bool switch_on(const char* value) {
  return value && std::string_view(value) != "0";
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// One word of a space-separated extension list.
bool lists(std::string_view list, std::string_view word) {
  // A hit inside a longer name does not count, so "EGL_MESA_device_software_x" is passed over and
  // the search resumes one character on.
  for (size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
  }
  return false;
}

}  // namespace

bool webkit_compositing_switch_set(const std::function<const char*(const char*)>& env) {
  return switch_on(env("WEBKIT_DISABLE_COMPOSITING_MODE")) || switch_on(env("WEBKIT_FORCE_COMPOSITING_MODE"));
}

bool has_render_node(const std::filesystem::path& folder) {
  std::error_code ec;
  // With the error code, a missing or unreadable folder ends the loop instead of throwing, and
  // counts as having no render node.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with("renderD")) return true;
  return false;
}

bool software_renderer(const RendererFacts& facts) {
  if (facts.device_extensions && lists(*facts.device_extensions, "EGL_MESA_device_software")) return true;
  if (!facts.gl_renderer) return false;
  const std::string name = lower(*facts.gl_renderer);
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

Compositing choose_compositing(const std::function<const char*(const char*)>& env,
                               const std::filesystem::path& dri_folder, const std::function<RendererFacts()>& query) {
  if (webkit_compositing_switch_set(env)) return Compositing::unchanged;
  if (!has_render_node(dri_folder)) return Compositing::never;
  return software_renderer(query()) ? Compositing::never : Compositing::unchanged;
}

}  // namespace korvane::shell
