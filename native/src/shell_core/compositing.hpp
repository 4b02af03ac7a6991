#pragma once
// Whether the program sets the web view's compositing policy: WebKit's default
// composites with GL, which on a machine that renders GL in software (no GPU, a
// virtual machine, a virtual X server) draws every frame of an endless animation
// on the CPU. Such a machine gets the policy "never"; on one with a GPU, or under
// a user's WebKit switch, the program leaves WebKit's policy as it is.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::shell {

enum class Compositing {
  unchanged,  // the program leaves WebKit's policy as it is (its default, or what the user's switch makes it)
  never,      // the program sets WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
};

// What the display's EGL tells about the GL it renders with.
struct RendererFacts {
  std::optional<std::string> device_extensions;  // of the display's EGL device (EGL_EXT_device_query)
  std::optional<std::string> gl_renderer;        // GL_RENDERER of a context on the display
};

// The folder of the DRM device nodes.
inline constexpr std::string_view kDriFolder = "/dev/dri";

// WebKit's own switches, WEBKIT_DISABLE_COMPOSITING_MODE and
// WEBKIT_FORCE_COMPOSITING_MODE: WebKit takes either when it is set to anything
// but "0". `env` reads a variable (nullptr when unset).
bool webkit_compositing_switch_set(const std::function<const char*(const char*)>& env);

// A GPU render node ("renderD128") in `folder`.
bool has_render_node(const std::filesystem::path& folder);

// True when the facts name a software renderer: a Mesa software device, or a
// renderer string naming llvmpipe, softpipe or swrast.
bool software_renderer(const RendererFacts& facts);

// What the program does with the policy on this machine: leaves it unchanged
// under a user's switch; "never" with no render node, else as `query` finds the
// renderer (unchanged when it finds nothing). `query` runs only when a render
// node is there and no switch is set.
Compositing choose_compositing(const std::function<const char*(const char*)>& env,
                               const std::filesystem::path& dri_folder, const std::function<RendererFacts()>& query);

}  // namespace korvane::shell
