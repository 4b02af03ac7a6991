/*
 * Checks how choose_compositing() decides from three inputs: environment variables, the files in
 * the DRM folder and what the renderer reports. All three are passed in, so the result does not
 * depend on the machine that runs the tests. The rows show the order of the decision: a switch set
 * by the user ends it, then a missing render node does, and the renderer is queried after that.
 */
#include "shell_core/compositing.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace korvane::shell {
namespace {

// Extensions come as one string with spaces between the names. Both strings name the render node
// extension, so the software device's name is what tells them apart. It must match as a whole
// word: "EGL_MESA_device_software2" does not count.
constexpr const char* kMesaSoftware = "EGL_MESA_device_software EGL_EXT_device_drm_render_node";
constexpr const char* kMesaGpu = "EGL_EXT_device_drm EGL_EXT_device_drm_render_node";

TEST(compositing, policy_follows_the_machine_and_the_users_switches) {
  struct Row {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<std::string> nodes;  // files in the DRM folder; "-" for no folder at all
    // The EGL device extensions, then the renderer's name. Software renderers are found by a part
    // of the name in any case, as "Mesa SWRAST" shows. With both empty nothing is known, and
    // compositing stays unchanged.
    RendererFacts renderer;
    Compositing expected;
    // Whether the renderer had to be asked. It must not be when the switches or the folder already
    // settle the answer.
    bool queried;
  } rows[] = {
      {"no DRM folder", {}, {"-"}, {}, Compositing::never, false},
      {"empty DRM folder", {}, {}, {}, Compositing::never, false},
      {"a display node only", {}, {"card0"}, {}, Compositing::never, false},
      {"Mesa's software device", {}, {"card0", "renderD128"}, {kMesaSoftware, {}}, Compositing::never, true},
      {"Mesa's GPU device", {}, {"card0", "renderD128"}, {kMesaGpu, {}}, Compositing::unchanged, true},
      {"a longer extension name", {}, {"renderD128"}, {"EGL_MESA_device_software2", {}}, Compositing::unchanged, true},
      {"llvmpipe", {}, {"renderD128"}, {{}, "llvmpipe (LLVM 15.0.6, 256 bits)"}, Compositing::never, true},
      {"softpipe", {}, {"renderD129"}, {{}, "softpipe"}, Compositing::never, true},
      {"swrast", {}, {"renderD128"}, {{}, "Mesa SWRAST"}, Compositing::never, true},
      {"an Intel GPU",
       {},
       {"renderD128"},
       {{}, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
       Compositing::unchanged,
       true},
      {"an NVIDIA GPU", {}, {"renderD128"}, {{}, "NVIDIA GeForce RTX 3060/PCIe/SSE2"}, Compositing::unchanged, true},
      {"EGL says nothing", {}, {"renderD128"}, {}, Compositing::unchanged, true},
      {"compositing disabled by the user",
       {{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}},
       {},
       {},
       Compositing::unchanged,
       false},
      {"compositing forced by the user",
       {{"WEBKIT_FORCE_COMPOSITING_MODE", "1"}},
       {"renderD128"},
       {kMesaSoftware, {}},
       Compositing::unchanged,
       false},
      {"a switch WebKit reads as on", {{"WEBKIT_FORCE_COMPOSITING_MODE", ""}}, {}, {}, Compositing::unchanged, false},
      {"switches set to 0 are off",
       {{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"}, {"WEBKIT_FORCE_COMPOSITING_MODE", "0"}},
       {},
       {},
       Compositing::never,
       false},
      {"other WebKit variables", {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}, {}, {}, Compositing::never, false},
  };
  for (const auto& row : rows) {
    test::TempDir dir;
    const auto folder = dir / "dri";
    if (row.nodes != std::vector<std::string>{"-"})
      for (const auto& node : row.nodes) test::write_file(folder / node, "");
    // An empty list needs the folder made here, or the row would be the same as "-". With nodes
    // listed, write_file() brings the folder into being.
    if (row.nodes.empty()) std::filesystem::create_directory(folder);
    // Works like getenv: nullptr for a variable that is not set, which differs from one set to "".
    // The empty value counts as on, "0" as off. The pointer stays valid because `row` outlives the
    // call.
    const auto env = [&](const char* name) -> const char* {
      auto it = row.env.find(name);
      return it == row.env.end() ? nullptr : it->second.c_str();
    };
    bool queried = false;
    const auto query = [&] {
      queried = true;
      return row.renderer;
    };
    EXPECT_EQ(choose_compositing(env, folder, query), row.expected) << row.what;
    EXPECT_EQ(queried, row.queried) << row.what;
  }
}

}  // namespace
}  // namespace korvane::shell
