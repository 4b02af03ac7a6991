/*
 * Calls the ONNX Runtime C interface through the project's own table declaration. A slot declared
 * in the wrong position would call another function, so the tests use several slots and check that
 * the answers make sense. They then run a session on a model with a known formula.
 */
#include "ml_adaptive/ort_api.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "ml_adaptive/adaptive_model.hpp"
#include "support/test_models.hpp"

using namespace korvane;

TEST(ort_api, table_slots_answer_as_declared) {
  EXPECT_STREQ(ort::version_string(), "1.22.0");
  const ort::Api* a = ort::try_api();
  ASSERT_NE(a, nullptr);

  auto f = ort::take_status(a->CreateStatus(ort::kErrorFail, "probe"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, ort::kErrorFail);
  EXPECT_EQ(f->message, "probe");
  // A null status means success, so there is no failure to report.
  EXPECT_FALSE(ort::take_status(nullptr));

  auto e1 = ort::process_env();
  auto e2 = ort::process_env();
  ASSERT_TRUE(e1 && e2);
  // Both handles must share one environment.
  EXPECT_EQ(e1->get(), e2->get());
}

TEST(ort_api, session_on_a_generated_model) {
  auto s = AdaptiveSession::open(test::test_model("item_cost"));
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->output_names(), (std::vector<std::string>{"label", "probabilities"}));
  AdaptiveFeatures row{};
  row[62] = 2500;
  EXPECT_EQ(s->win_probability(row), 2500.0f / 10000.0f);

  // A missing file fails with the runtime's "no such file" code.
  const ort::Api& a = ort::api();
  auto env = ort::process_env();
  ASSERT_TRUE(env);
  ort::SessionOptions* options = nullptr;
  ASSERT_FALSE(ort::take_status(a.CreateSessionOptions(&options)));
  ort::Owned<ort::SessionOptions> owned(options);
  // 42 is no valid optimization level, so a status must come back. The options stay usable for the
  // call below.
  EXPECT_TRUE(ort::take_status(a.SetSessionGraphOptimizationLevel(options, 42)));
  ort::Session* session = nullptr;
  const std::filesystem::path missing = test::test_model("no_such_model");
  auto f = ort::take_status(a.CreateSession(env->get(), missing.c_str(), options, &session));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, ort::kErrorNoSuchFile);
  EXPECT_EQ(session, nullptr);
}
