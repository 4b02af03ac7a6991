#pragma once
// Runs work on the GTK main loop from any thread.
#include <functional>

namespace korvane::shell {

// Runs `fn` on the default main context: at once when called on the thread that
// holds it (the loop's), else queued in order, never on the caller's thread, even
// while no loop runs. A queued `fn` that never runs (the loop ended) is still destroyed.
void run_on_main(std::function<void()> fn);

// Queues `fn` on the default main context, even when called there: it runs
// from the main loop only.
void post_to_main(std::function<void()> fn);

}  // namespace korvane::shell
