/*
 * Runs start_core against throwaway folder layouts and checks what it returns together with the
 * exact text it prints. settings_in lays out the folders, each test adds or spoils one part, and
 * start collects the result with both output streams. A missing adaptive model or threat database
 * only disables a feature, while a missing main model or an unusable data folder ends the start
 * with an error.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "app/core.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::TempDir;
using korvane::test::write_file;

namespace {

struct Started {
  Result<std::unique_ptr<Core>, std::string> core;
  std::string out;
  std::string err;
};

// Both captures begin before the core starts and end on every call, because gtest allows one open
// capture per stream. The braces evaluate their parts left to right, after start_core has finished
// printing.
Started start(const Settings& s) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto core = start_core(s);
  Started r{std::move(core), testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  return r;
}

// Only project_dir is created. It has to exist because the model is reached through "../ml" below
// it, and a path through a missing folder does not resolve. The data folder is left for the start
// to make.
Settings settings_in(const TempDir& dir) {
  Settings s;
  s.data_dir = dir / "home/data";
  s.project_dir = dir / "src/native";
  s.resource_dir = dir / "bin";
  std::filesystem::create_directories(s.project_dir);
  return s;
}

}  // namespace

TEST(startup, normal_start_without_optional_parts) {
  TempDir dir;
  const Settings s = settings_in(dir);
  write_file(dir / "src/ml/recommendation_model_v3.json",
             R"({"meta": {"version": "3.1", "patch": "14.24", "generated_at": "now",
                 "champion_tags": {"1": ["Mage"]}, "champion_scaling_factors": {"1": 1.1, "2": 0.9}}})");
  auto r = start(s);
  ASSERT_TRUE(r.core) << r.err;
  const std::string model = (s.project_dir / "../ml/recommendation_model_v3.json").string();
  EXPECT_EQ(r.err.find("Korvane starting...\nExecutable path: "), 0u) << r.err;
  EXPECT_NE(r.err.find("\nDatabase opened successfully\nLooking for ML model at: " + model +
                       "\nModel file exists: true\nML model loaded successfully from " + model + "\n"),
            std::string::npos)
      << r.err;
  const std::string adaptive = (s.project_dir / "../ml/adaptive_model.onnx").string();
  const std::string threat = (s.project_dir / "../data/threat_stats.db").string();
  const std::string expected_out = "  v3.1 data loaded: 1 champion tags, 2 scaling factors\nML model loaded from " +
                                   model +
                                   "\n  Legendary item filter: 0 items\n"
                                   "v3.1 data: 1 champion tags, 2 scaling factors\n"
                                   "Adaptive model not available: Failed to load model: ";
  // Only the beginning is compared, since the line goes on with an error text that this test does
  // not fix.
  EXPECT_EQ(r.out.substr(0, expected_out.size()), expected_out) << r.out;
  EXPECT_NE(r.out.find(" (falling back to v2/v3 model)\nThreat recommender not available: "), std::string::npos)
      << r.out;
  EXPECT_TRUE(r.out.ends_with(" (gold-differential recommendations disabled)\n")) << r.out;

  // The reply comes through a callback, so the promise carries it back and get() waits for it.
  // That wait also keeps the promise alive until the callback has used it.
  std::promise<CommandReply> p;
  (*r.core)->dispatch("check_threat_recommender_available", JsonValue(), [&](CommandReply c) { p.set_value(c); });
  EXPECT_EQ(p.get_future().get().text, "false");
}

TEST(startup, fatal_failures) {
  {
    TempDir dir;  // no model anywhere
    const Settings s = settings_in(dir);
    auto r = start(s);
    ASSERT_FALSE(r.core);
    const std::string model = (s.project_dir / "../ml/recommendation_model_v3.json").string();
    EXPECT_EQ(r.core.error().find("Failed to load ML model from " + model + "\n\nError: "), 0u) << r.core.error();
    EXPECT_TRUE(r.core.error().ends_with("\n\nPlease try reinstalling the application.")) << r.core.error();
    EXPECT_NE(r.err.find("Model file exists: false\nERROR: " + r.core.error() + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  {
    TempDir dir;  // the data folder is a file
    Settings s = settings_in(dir);
    // A plain file takes the place of the folder, so the database cannot be opened there. The
    // missing "Looking for ML model" line below shows that the database is opened before the model
    // is sought.
    write_file(s.data_dir, "not a folder");
    auto r = start(s);
    ASSERT_FALSE(r.core);
    EXPECT_EQ(r.core.error().find("Failed to open database: Database error: "), 0u) << r.core.error();
    EXPECT_EQ(r.err.find("Looking for ML model"), std::string::npos);
  }
  {
    TempDir dir;  // no data folder known
    Settings s = settings_in(dir);
    s.data_dir.clear();
    auto r = start(s);
    ASSERT_FALSE(r.core);
    EXPECT_EQ(r.core.error(),
              "Failed to open database: Failed to find app data directory\n\nPlease try reinstalling the application.");
  }
}
