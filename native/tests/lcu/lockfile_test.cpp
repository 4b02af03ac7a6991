/*
 * Covers the way from a lockfile path to its parsed fields: find_lockfile picks a path,
 * read_lockfile opens and checks it, and parse_lockfile splits the text. Kind::Read stands for a
 * file whose text could not be obtained, Kind::InvalidFormat for text that was read but does not
 * parse. The file cases use real links, directories, a device and a FIFO in a TempDir, so they
 * need a POSIX system, and the descriptor count needs /proc.
 */
#include "lcu/lockfile.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::TempDir;
using korvane::test::write_file;

TEST(lockfile, parse) {
  struct Case {
    const char* text;
    bool ok;
    // Rows that must fail leave the port and password at these defaults, which are then not
    // compared.
    uint16_t port = 0;
    const char* password = "";
  };
  // The text must split at ":" into exactly five parts: name, pid, port, password and protocol.
  // White space is trimmed around the whole text but not around a part. Numbers may have a plus
  // sign and leading zeros; the port ends at 65535 and the pid at 4294967295, so one more fails.
  // An empty password is accepted, an empty pid or port is not, which is why "::::" fails in spite
  // of its five parts.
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
    // Fatal on a mismatch, because the lines below read either the value or the error and need to
    // know which one is there.
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r->port, c.port) << c.text;
      EXPECT_EQ(r->password, c.password) << c.text;
    } else {
      EXPECT_EQ(r.error().message(), "Invalid lockfile format") << c.text;
    }
  }
  // The table compares only port and password; the other three fields are checked here.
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
  // The content "x" would not parse as a lockfile, so finding a file does not depend on what is in
  // it. The order of the list decides, not the age of the files: d is found while c is absent, and
  // c wins once it exists.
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

  // The byte FF never occurs in UTF-8. The line has its five parts otherwise, so the encoding
  // check must be what refuses it, with Kind::Read and not InvalidFormat.
  write_file(dir / "bad_utf8", "LeagueClient:1:2999:p\xFF:https");
  auto bad = read_lockfile(dir / "bad_utf8");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, LockfileError::Kind::Read);
  EXPECT_EQ(bad.error().message(), "Failed to read lockfile: the file is not valid UTF-8");

  auto missing = read_lockfile(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "Failed to read lockfile: No such file or directory");

  // A directory keeps the system's own text, unlike the device and the FIFO below, which are
  // reported as not being regular files.
  auto folder = read_lockfile(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "Failed to read lockfile: Is a directory");

  write_file(dir / "six", "LeagueClient:1:2999:a:b:https");
  EXPECT_EQ(read_lockfile(dir / "six").error().kind, LockfileError::Kind::InvalidFormat);
}

namespace {

// The iterator itself holds a descriptor on /proc/self/fd while it counts, so the result includes
// that one. Two results can still be compared, since both include it.
size_t open_descriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace

TEST(lockfile, only_a_small_regular_file_is_read) {
  TempDir dir;
  const std::string line = "LeagueClient:1:2999:pw:https";
  // At the limit the file is read; one byte more, or a huge sparse file, is refused unread.
  write_file(dir / "at_limit", line + std::string(kMaxLockfileBytes - line.size(), ' '));
  // The blanks that fill the file up to the limit are trimmed before the line is parsed.
  auto at_limit = read_lockfile(dir / "at_limit");
  ASSERT_TRUE(at_limit) << at_limit.error().message();
  EXPECT_EQ(at_limit->port, 2999);
  for (uint64_t size : {uint64_t{kMaxLockfileBytes} + 1, uint64_t{1} << 30}) {
    // The file starts with a valid line and is then stretched with zero bytes, first to one byte
    // over the limit and then to 1 GiB. The expected text names the size, so a parse error would
    // not pass.
    write_file(dir / "big", line);
    std::filesystem::resize_file(dir / "big", size);
    auto big = read_lockfile(dir / "big");
    ASSERT_FALSE(big) << size;
    EXPECT_EQ(big.error().kind, LockfileError::Kind::Read);
    EXPECT_EQ(big.error().message(), "Failed to read lockfile: the file is larger than 64 KiB") << size;
  }

  // A link to a device that never ends.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  // Each round takes four ways out of read_lockfile: not regular, too large, missing and success.
  // A descriptor leaked on one of them would raise the count by 50.
  const size_t before = open_descriptors();
  for (int i = 0; i < 50; ++i) {
    auto zero = read_lockfile(dir / "zero");
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().message(), "Failed to read lockfile: the file is not a regular file");
    EXPECT_FALSE(read_lockfile(dir / "big"));
    EXPECT_FALSE(read_lockfile(dir / "missing"));
    EXPECT_TRUE(read_lockfile(dir / "at_limit"));
  }
  EXPECT_EQ(open_descriptors(), before);  // closed on every path
}

TEST(lockfile, a_fifo_without_a_writer_does_not_block) {
  TempDir dir;
  const auto fifo = dir / "lockfile";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, so the call runs on its own thread and
  // the test can give up after ten seconds.
  auto reading = std::async(std::launch::async, [&] { return read_lockfile(fifo); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Release the blocked open so that the test fails instead of hanging.
    const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // The future of std::async waits for its thread when it is destroyed, so the return inside
    // FAIL would hang on a reader that is still blocked. Closing the write end gives that reader
    // an end of file.
    if (w >= 0) ::close(w);
    FAIL() << "read_lockfile blocked on a FIFO";
  }
  auto r = reading.get();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, LockfileError::Kind::Read);
  EXPECT_EQ(r.error().message(), "Failed to read lockfile: the file is not a regular file");
}
