// Closing cuts the transfers still running. The cut is process-wide and lasts, so
// this test has a program of its own, apart from every test that still needs requests.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_fixture.hpp"
#include "support/fake_https.hpp"

using namespace korvane;
using namespace korvane::test;
using namespace std::chrono;

// libcurl looks at its progress callback about once a second on a silent
// connection; without the cut the task would hold `close` to its limit.
TEST(app_close, close_cuts_a_body_that_never_ends) {
  FakeHttpsServer ddragon;
  ddragon.on("GET", "/api/versions.json", Reply::stalled_body(1000));
  AppFixture f({}, {}, nullptr, nullptr, [&](Settings& s) {
    s.static_data_base = ddragon.base_url();
    s.public_root_pem = test_pki().root_pem;
    s.static_data_timeout_s = 30;
  });
  auto sync = f.start("sync_items");
  while (ddragon.request_count() == 0) std::this_thread::sleep_for(milliseconds(10));
  const auto start = steady_clock::now();
  EXPECT_TRUE(f.core->close(seconds(5)));
  const auto took = duration_cast<milliseconds>(steady_clock::now() - start);
  EXPECT_LT(took, seconds(4)) << took.count() << " ms";
  // The cut may come before the client has read the head, or while it waits for the body.
  const std::string text = AppFixture::wait(std::move(sync)).text, url = ddragon.url("/api/versions.json");
  EXPECT_TRUE(text == "HTTP request failed: request or response body error for url (" + url + ")" ||
              text == "HTTP request failed: error sending request for url (" + url + ")")
      << text;
}
