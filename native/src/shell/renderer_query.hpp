#pragma once
// Asks the display's EGL what renders its GL (the web view's compositor uses
// the same display).
#include <gdk/gdk.h>

#include "shell_core/compositing.hpp"

namespace korvane::shell {

// The EGL device's extensions of the display, or, where EGL cannot say, the GL
// renderer of a context; nothing for a display that is neither X11 nor Wayland
// or whose EGL does not start.
RendererFacts query_renderer(GdkDisplay* display);

}  // namespace korvane::shell
