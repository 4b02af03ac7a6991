#include "lcu/lockfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::TempDir;
using korvane::test::write_file;

TEST(lockfile, parse) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t port = 0;
    const char* password = "";
  };
  const Case cases[] = {
      {"LeagueClient:17768:65227:pw:https", true, 65227, "pw"},
      {"LeagueClient:1:2999:pw:https\n", true, 2999, "pw"},
      {"  \t LeagueClient:1:2999:pw:https \r\n", true, 2999, "pw"},
      {"\xC2\xA0LeagueClient:1:2999:pw:https\xE3\x80\x80", true, 2999, "pw"},  // Unicode white space
      {"Riot Client:1:+2999:pw:http", true, 2999, "pw"},
      {"LeagueClient:1:02999:pw:wss", true, 2999, "pw"},
      {"LeagueClient:1:0:pw:https", true, 0, "pw"},
      {"LeagueClient:+0004294967295:65535::https", true, 65535, ""},
      {"LeagueClient:1:2999:p:w:https", false},  // a ":" in the password
      {"LeagueClient:1:2999:pw", false},
      {"", false},
      {"::::", false},
      {"LeagueClient:1:65536:pw:https", false},
      {"LeagueClient:1:-1:pw:https", false},
      {"LeagueClient:1:29 99:pw:https", false},
      {"LeagueClient:1: 2999:pw:https", false},
      {"LeagueClient:1::pw:https", false},
      {"LeagueClient:1:+:pw:https", false},
      {"LeagueClient:1:0x10:pw:https", false},
      {"LeagueClient:-1:2999:pw:https", false},
      {"LeagueClient:4294967296:2999:pw:https", false},
      {"LeagueClient::2999:pw:https", false},
  };
  for (const auto& c : cases) {
    auto r = parse_lockfile(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r->port, c.port) << c.text;
      EXPECT_EQ(r->password, c.password) << c.text;
    } else {
      EXPECT_EQ(r.error().message(), "Invalid lockfile format") << c.text;
    }
  }
  auto full = parse_lockfile("LeagueClient:17768:65227:yg5i:https");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->process_name, "LeagueClient");
  EXPECT_EQ(full->pid, 17768u);
  EXPECT_EQ(full->protocol, "https");
}

TEST(lockfile, find_takes_the_first_readable_candidate) {
  TempDir dir;
  const auto c = dir / "c" / "lockfile";
  const auto d = dir / "d" / "lockfile";
  EXPECT_FALSE(find_lockfile({c, d}));
  write_file(d, "x");
  EXPECT_EQ(find_lockfile({c, d}), d);
  write_file(c, "x");
  EXPECT_EQ(find_lockfile({c, d}), c);
  EXPECT_FALSE(find_lockfile({}));
  // A dangling link counts as absent; a link to a file as the file.
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  std::filesystem::create_symlink(d, dir / "link");
  EXPECT_EQ(find_lockfile({dir / "dangling", dir / "link"}), dir / "link");
}

TEST(lockfile, read_errors) {
  TempDir dir;
  write_file(dir / "good", "LeagueClient:1:2999:pw:https\n");
  auto good = read_lockfile(dir / "good");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->port, 2999);

  write_file(dir / "bad_utf8", "LeagueClient:1:2999:p\xFF:https");
  auto bad = read_lockfile(dir / "bad_utf8");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, LockfileError::Kind::Read);
  EXPECT_EQ(bad.error().message(), "Failed to read lockfile: the file is not valid UTF-8");

  auto missing = read_lockfile(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "Failed to read lockfile: No such file or directory");

  auto folder = read_lockfile(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "Failed to read lockfile: Is a directory");

  write_file(dir / "six", "LeagueClient:1:2999:a:b:https");
  EXPECT_EQ(read_lockfile(dir / "six").error().kind, LockfileError::Kind::InvalidFormat);
}
