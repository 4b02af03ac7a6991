#pragma once
// The shell's run: the windows of the context, the core's start-up beside them
// and the GTK main loop.
#include <functional>
#include <memory>
#include <string>

#include "app/core.hpp"
#include "common/result.hpp"
#include "shell/config/context.hpp"

namespace korvane::shell {

using StartCore = std::function<Result<std::unique_ptr<Core>, std::string>()>;

// Needs gtk_init first. Runs `start` on a thread of its own while the windows
// are built hidden and load their pages; the page's first calls wait for the
// core. Once it is there the windows show; a start-up failure shows the error
// box instead. Returns the exit status: 0 when the window "main" closed, 101
// after a start-up failure.
int run_shell(const AppContext& context, StartCore start);

}  // namespace korvane::shell
