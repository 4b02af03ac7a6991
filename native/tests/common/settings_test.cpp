/*
 * Checks the settings built by default_settings: fixed hosts, port, time limits and certificates
 * first, then the folders that follow from the environment. The folder test changes HOME and
 * XDG_DATA_HOME and calls default_settings again after each change, while EnvGuard puts the
 * variables back for the tests that run later.
 */
#include "common/settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace korvane {
namespace {

// Restores one environment variable at the end of its scope. It keeps the name as a pointer, so
// the name must outlive it, as a string literal does.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // The value is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, which differs from set but empty.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(default_settings, PeersLimitsAndRoots) {
  Settings s = default_settings();
  EXPECT_EQ(s.static_data_base, "https://ddragon.leagueoflegends.com");
  EXPECT_EQ(s.community_base, "https://cdn.merakianalytics.com");
  EXPECT_FALSE(s.public_root_pem.has_value());
  EXPECT_EQ(s.live_port, 2999);
  EXPECT_EQ(s.static_data_timeout_s, 30);
  EXPECT_EQ(s.community_timeout_s, 120);
  EXPECT_EQ(s.lcu_timeout_s, 30);
  EXPECT_EQ(s.live_timeout_s, 5);
  EXPECT_EQ(s.static_data_connect_timeout_s, 10);
  EXPECT_EQ(s.community_connect_timeout_s, 15);
  EXPECT_EQ(s.lcu_connect_timeout_s, 5);
  EXPECT_EQ(s.live_connect_timeout_s, 5);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(s.lcu_root_pem.rfind(
                "-----BEGIN CERTIFICATE-----\nMIIEIDCCAwgCCQDJC+QAdVx4UDANBgkqhkiG9w0BAQUFADCB0TELMAkGA1UEBhMC\n", 0),
            0u);
  // 35 is the length of the expected ending: 9 characters with the first newline and 26 with the
  // second.
  EXPECT_EQ(s.lcu_root_pem.substr(s.lcu_root_pem.size() - 35), "XWehWA==\n-----END CERTIFICATE-----\n");
  EXPECT_EQ(s.live_root_pem, s.lcu_root_pem);
}

TEST(default_settings, NoConnectLimitAboveItsTotal) {
  const Settings s = default_settings();
  const struct {
    const char* peer;
    double connect_s, total_s;
  } peers[] = {
      {"static data", s.static_data_connect_timeout_s, s.static_data_timeout_s},
      {"community items", s.community_connect_timeout_s, s.community_timeout_s},
      {"League client", s.lcu_connect_timeout_s, s.lcu_timeout_s},
      {"game", s.live_connect_timeout_s, s.live_timeout_s},
  };
  for (const auto& p : peers) {
    EXPECT_GT(p.connect_s, 0) << p.peer;  // 0 would leave libcurl's own default
    // A connect limit above the total could never take effect, because the total would run out
    // first.
    EXPECT_LE(p.connect_s, p.total_s) << p.peer;
  }
}

TEST(default_settings, FoldersOfThisUserAndThisExecutable) {
  // Both guards must exist before the first change, or they would save the test's own values.
  EnvGuard home("HOME"), xdg("XDG_DATA_HOME");
  ::setenv("HOME", "/home/u", 1);
  ::unsetenv("XDG_DATA_HOME");
  Settings s = default_settings();
  ASSERT_EQ(s.lockfile_candidates.size(), 2u);
  EXPECT_EQ(s.lockfile_candidates[0], "/home/u/.wine/drive_c/Riot Games/League of Legends/lockfile");
  EXPECT_EQ(s.lockfile_candidates[1], "/home/u/.wine/dosdevices/d:/Riot Games/League of Legends/lockfile");
  EXPECT_EQ(s.data_dir, "/home/u/.local/share/marrowquintels/Marrowquintels/data");
  EXPECT_EQ(s.resource_dir, std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_EQ(s.project_dir.filename(), "native");
  EXPECT_TRUE(std::filesystem::exists(s.project_dir / "CMakeLists.txt"));

  ::unsetenv("HOME");
  // With neither variable set there is no base for these paths, so they stay empty and do not
  // become relative ones.
  Settings none = default_settings();
  EXPECT_TRUE(none.lockfile_candidates.empty());
  EXPECT_TRUE(none.data_dir.empty());
}

}  // namespace
}  // namespace korvane
