#pragma once
// The shell's run: the window of the context and the GTK main loop.
#include "app/core.hpp"
#include "shell/config/context.hpp"

namespace korvane::shell {

// Opens the windows of `context` and runs the main loop until the window
// "main" closes. Needs gtk_init first.
void run_shell(Core& core, const AppContext& context);

}  // namespace korvane::shell
