/*
 * Checks the order in which resource files are looked for and what the diagnostics print, using
 * temporary directory trees. A Layout supplies the folders and a ResourceRoots made of the project
 * folder and a callback for the executable's path, so a test can place the executable anywhere or
 * leave it out. Each case creates only the files it needs and compares the returned path as text,
 * with any `..` still in it.
 */
#include "app/resources.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::TempDir;
using korvane::test::write_file;
namespace fs = std::filesystem;

namespace {

// A tree with the project folder at root/src/native and the executable in root/app.
struct Layout {
  TempDir dir;
  fs::path project = dir / "src/native";
  fs::path exe_dir = dir / "app";
  // The callback captures `this`, so a Layout must not be copied or moved. The file `korvane` is
  // never created; its parent folder is what the searches use.
  ResourceRoots roots{project, [this] { return std::optional<fs::path>(exe_dir / "korvane"); }};

  Layout() {
    fs::create_directories(project);
    fs::create_directories(exe_dir);
  }
  void file(const fs::path& p) { write_file(p, "x"); }
};

}  // namespace

TEST(resources, model_search_order) {
  {
    Layout l;  // development layout wins over an installed copy
    l.file(l.dir / "src/ml/recommendation_model_v3.json");
    l.file(l.exe_dir / "recommendation_model_v3.json");
    // Both copies exist here, so only the order of the search decides.
    EXPECT_EQ(find_model_path(l.roots), l.project / "../ml/recommendation_model_v3.json");
  }
  {
    Layout l;  // installed: resources/ holds only v2
    l.file(l.exe_dir / "resources/ml/recommendation_model_v2.json");
    EXPECT_EQ(find_model_path(l.roots), l.exe_dir / "resources" / "ml/recommendation_model_v2.json");
  }
  {
    Layout l;  // resources/ lacks the file, the executable's folder holds it directly
    fs::create_directories(l.exe_dir / "resources");
    l.file(l.exe_dir / "recommendation_model_v3.json");
    EXPECT_EQ(find_model_path(l.roots), l.exe_dir / "recommendation_model_v3.json");
  }
  {
    Layout l;  // both resources/ and _up_/: only resources/ is searched in the second step
    fs::create_directories(l.exe_dir / "resources");
    l.file(l.exe_dir / "_up_/ml/recommendation_model_compact.json");
    EXPECT_EQ(find_model_path(l.roots), l.project / "../ml/recommendation_model_v3.json");
  }
  {
    Layout l;  // _up_/ without resources/
    l.file(l.exe_dir / "_up_/ml/recommendation_model_compact.json");
    EXPECT_EQ(find_model_path(l.roots), l.exe_dir / "_up_" / "ml/recommendation_model_compact.json");
  }
  {
    Layout l;  // nothing anywhere: the v3 path unchanged
    EXPECT_EQ(find_model_path(l.roots), l.project / "../ml/recommendation_model_v3.json");
    // With no executable path the search has nothing beyond the project folder and gives the same
    // fallback.
    ResourceRoots no_exe{l.project, [] { return std::optional<fs::path>(); }};
    EXPECT_EQ(find_model_path(no_exe), l.project / "../ml/recommendation_model_v3.json");
  }
}

TEST(resources, alternative_names_and_bare_file_names) {
  Layout l;
  // The relative name itself is never tried below the executable.
  l.file(l.exe_dir / "../data/threat_stats.db");
  // The file made above lies in data/ at the root of the tree, while the expected path points into
  // src/data, where nothing exists: the first choice comes back unchecked when no candidate is
  // found.
  EXPECT_EQ(resolve_resource_path(l.roots, "../data/threat_stats.db", "data/threat_stats.db", "threat_stats.db"),
            l.project / "../data/threat_stats.db");
  l.file(l.exe_dir / "threat_stats.db");
  // The file is found although the last argument says other.db, so the bare name tried beside the
  // executable comes from the paths.
  EXPECT_EQ(resolve_resource_path(l.roots, "../data/threat_stats.db", "data/threat_stats.db", "other.db"),
            l.exe_dir / "threat_stats.db");
}

TEST(resources, data_path_is_fixed) {
  EXPECT_EQ(resolve_data_paths("/opt/k/native"), fs::path("/opt/k/data/matches.db"));
  // A trailing slash must not change the result. In std::filesystem the parent of "/opt/k/native/"
  // is "/opt/k/native", so taking the parent once would stop one folder short.
  EXPECT_EQ(resolve_data_paths("/opt/k/native/"), fs::path("/opt/k/data/matches.db"));
}

TEST(resources, diagnostics) {
  {
    Layout l;
    std::ostringstream out;
    print_resource_diagnostics(l.roots, out);
    // Neither resources/ nor _up_/ exists, so nothing follows the two lines about the executable.
    EXPECT_EQ(out.str(), "Executable path: " + (l.exe_dir / "korvane").string() +
                             "\nExecutable directory: " + l.exe_dir.string() + "\n");
  }
  {
    Layout l;
    fs::create_directories(l.exe_dir / "resources/maps");
    l.file(l.exe_dir / "_up_/a.json");
    fs::create_symlink(l.exe_dir / "resources/maps", l.exe_dir / "_up_/link");
    std::ostringstream out;
    print_resource_diagnostics(l.roots, out);
    const std::string text = out.str();
    // maps/ is the only entry, so it can be matched directly after its heading.
    EXPECT_NE(text.find("Resources directory: " + (l.exe_dir / "resources").string() + "\n  maps/\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("_up_ directory: " + (l.exe_dir / "_up_").string() + "\n"), std::string::npos);
    // The two entries of _up_/ are searched for one by one, which leaves their order open.
    EXPECT_NE(text.find("\n  a.json\n"), std::string::npos);
    EXPECT_NE(text.find("\n  link\n"), std::string::npos);  // a link is listed without the slash
  }
  {
    std::ostringstream out;
    print_resource_diagnostics(ResourceRoots{"/x", [] { return std::optional<fs::path>(); }}, out);
    // Without an executable path nothing is printed, not even a heading.
    EXPECT_EQ(out.str(), "");
  }
}
