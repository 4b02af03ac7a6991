#include "shell/main_thread.hpp"

#include <glib.h>

namespace korvane::shell {

void run_on_main(std::function<void()> fn) {
  // Not g_main_context_invoke: that also runs `fn` at once on any other thread
  // that can take the context, as when no loop runs.
  if (g_main_context_is_owner(g_main_context_default())) {
    fn();
    return;
  }
  post_to_main(std::move(fn));
}

void post_to_main(std::function<void()> fn) {
  auto* job = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace korvane::shell
