#include "shell/main_thread.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

using namespace korvane::shell;

// A reply from the core's threads runs on the loop's thread, also while no loop
// runs (start-up, the exit) and the context is free for any thread to take.
TEST(run_on_main, runs_on_the_thread_that_holds_the_context) {
  std::thread::id ran_on;
  std::thread([&] { run_on_main([&] { ran_on = std::this_thread::get_id(); }); }).join();
  EXPECT_EQ(ran_on, std::thread::id()) << "ran on the caller's thread";
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran_on, std::this_thread::get_id());

  // On the thread that holds it, at once.
  ASSERT_TRUE(g_main_context_acquire(nullptr));
  bool ran = false;
  run_on_main([&] { ran = true; });
  EXPECT_TRUE(ran);
  g_main_context_release(nullptr);
}
