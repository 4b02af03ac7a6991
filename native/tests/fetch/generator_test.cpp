/*
 * Runs the real generator program as a child process and checks its output by loading it with
 * load_passive_mappings, so both sides must agree on the file format. Standard output is
 * redirected into a file in a temporary directory, and success or refusal is read from the exit
 * status.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "fetch/meraki/passive_mappings.hpp"
#include "support/fixture.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace korvane {
namespace {

// Runs the generator with `args`, its standard output into `out`; the exit status.
int run_generator(std::vector<std::string> args, const std::filesystem::path& out) {
  std::string prog = KORVANE_GEN_PASSIVE_MAPPINGS;
  std::vector<char*> argv{prog.data()};
  // These pointers refer into the strings of `args` and `prog`, so neither may change or go away
  // before the spawn. The list must end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Error output is discarded, so the refusal test does not clutter the log.
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns an error number directly. Both this case and a child ended by a signal
  // give -1, which no normal exit status can equal.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(passive_mappings_generator, OutputLoadsWithFlagsFromPassiveAndActiveTexts) {
  test::TempDir tmp;
  test::write_file(tmp / "items.json", R"({
    "1": {"id": 3071, "passives": [{"name": "Carve", "effects": "Dealing {{as|physical damage}} applies ''Carve''."},
                                   {"name": "Fervor", "effects": "Gain {{as|20 bonus movement speed}}."}]},
    "2": {"id": 3153, "passives": [{"name": "Mist's Edge", "effects": "Attacks deal {{as|bonus physical damage '''On-Hit'''}}."}],
          "active": [{"name": null, "effects": "Dash to a target and slow it."}]},
    "3": {"id": 2003, "active": [{"effects": "Consume: Restores {{as|120 health}}."}]},
    "4": {"id": 1001},
    "5": {"name": "no id"}
  })");
  auto out = tmp / "passive_mappings.json";
  ASSERT_EQ(run_generator({(tmp / "items.json").string(), "test source"}, out), 0);
  auto m = load_passive_mappings(out);
  ASSERT_TRUE(m) << m.error();
  // For 3071 the bonus movement speed gives SPEED. For 3153 the on-hit damage gives DPS and the
  // active text gives the other three flags. Items 2003 and 1001 match nothing but still get an
  // entry with 0, while the record without an id gets none.
  PassiveFlagMap want = {
      {3071, PassiveFlags{PassiveFlags::SPEED}},
      // The active's slow counts as crowd control, as "Active:" in a description does.
      {3153,
       PassiveFlags{PassiveFlags::DPS | PassiveFlags::SLOW | PassiveFlags::ACTIVE_DASH | PassiveFlags::ACTIVE_CC}},
      {2003, PassiveFlags{0}},
      {1001, PassiveFlags{0}},
  };
  EXPECT_EQ(*m, want);
  EXPECT_NE(test::read_file(out).find(R"("_comment": "test source")"), std::string::npos);
}

TEST(passive_mappings_generator, RefusesWhatIsNotAnItemsDocument) {
  test::TempDir tmp;
  test::write_file(tmp / "bad.json", "[1, 2]");
  // A valid JSON array and a missing input file must both give a non-zero exit, so a build step
  // can notice the failure.
  EXPECT_NE(run_generator({(tmp / "bad.json").string(), "x"}, tmp / "out.json"), 0);
  EXPECT_NE(run_generator({(tmp / "missing.json").string(), "x"}, tmp / "out.json"), 0);
}

}  // namespace
}  // namespace korvane
