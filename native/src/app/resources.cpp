/*
 * Finds model and data files by trying a fixed list of places and returning the first that exists.
 * The project folder comes first, then the places around the executable. When nothing exists, the
 * project path comes back anyway, so callers get a path to report and must test or open it
 * themselves. File tests go through path_exists, which turns errors into a plain no.
 */
#include "app/resources.hpp"

#include <system_error>

namespace korvane {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> executable_dir(const ResourceRoots& roots) {
  if (!roots.executable_path) return std::nullopt;
  auto exe = roots.executable_path();
  if (!exe || !exe->has_parent_path()) return std::nullopt;
  return exe->parent_path();
}

// Writes one indented line per entry, without descending. A folder that cannot be opened gives no
// lines, and a link to a folder gets no slash because links are tested first.
void list_dir(const fs::path& dir, std::ostream& out) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code e2;
    const bool link = it->is_symlink(e2);
    const bool directory = !link && it->is_directory(e2);
    out << "  " << it->path().filename().string() << (directory ? "/" : "") << "\n";
  }
}

}  // namespace

std::optional<fs::path> current_executable_path() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return p;
}

// fs::status follows links, so a link whose target is gone counts as missing.
bool path_exists(const fs::path& p) {
  std::error_code ec;
  const auto st = fs::status(p, ec);
  return !ec && fs::exists(st);
}

fs::path resolve_resource_path(const ResourceRoots& roots, std::string_view relative, std::string_view alt1,
                               std::string_view alt2) {
  const fs::path c0 = roots.project_dir / fs::path(relative);
  if (path_exists(c0)) return c0;
  const std::string_view alts[] = {alt1, alt2};

  if (auto dir = executable_dir(roots)) {
    fs::path base = *dir;
    if (path_exists(*dir / "resources"))
      base = *dir / "resources";
    else if (path_exists(*dir / "_up_"))
      base = *dir / "_up_";
    // Only one base is searched here: "resources" if it exists, else "_up_", else the executable's
    // own folder. An existing "resources" therefore hides "_up_" even when the file is only in the
    // latter.
    for (auto alt : alts)
      if (auto p = base / fs::path(alt); path_exists(p)) return p;
  }
  if (auto dir = executable_dir(roots)) {
    for (auto alt : alts) {
      if (auto p = *dir / fs::path(alt); path_exists(p)) return p;
      // Last attempt for each name: its final part directly beside the executable, so
      // "ml/adaptive_model.onnx" is also looked for as "adaptive_model.onnx".
      const fs::path name = fs::path(alt).filename();
      if (!name.empty())
        if (auto p = *dir / name; path_exists(p)) return p;
    }
  }
  return c0;
}

// Each version goes through every place before the next is tried, so a v3 file beside the
// executable wins over a v2 file in the project tree.
fs::path find_model_path(const ResourceRoots& roots) {
  const fs::path v3 = resolve_resource_path(roots, "../ml/recommendation_model_v3.json",
                                            "ml/recommendation_model_v3.json", "recommendation_model_v3.json");
  if (path_exists(v3)) return v3;
  const fs::path v2 = resolve_resource_path(roots, "../ml/recommendation_model_v2.json",
                                            "ml/recommendation_model_v2.json", "recommendation_model_v2.json");
  if (path_exists(v2)) return v2;
  const fs::path compact =
      resolve_resource_path(roots, "../ml/recommendation_model_compact.json", "ml/recommendation_model_compact.json",
                            "recommendation_model_compact.json");
  if (path_exists(compact)) return compact;
  return v3;
}

// Both "/a/b" and "/a/b/" give "/a/data/matches.db". Without dropping the closing separator, the
// parent of "/a/b/" would be "/a/b" itself.
fs::path resolve_data_paths(const fs::path& project_dir) {
  fs::path dir = project_dir;
  if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();  // a closing separator
  return dir.parent_path() / "data" / "matches.db";
}

void print_resource_diagnostics(const ResourceRoots& roots, std::ostream& out) {
  if (!roots.executable_path) return;
  auto exe = roots.executable_path();
  if (!exe) return;
  out << "Executable path: " << exe->string() << "\n";
  if (!exe->has_parent_path()) return;
  const fs::path dir = exe->parent_path();
  out << "Executable directory: " << dir.string() << "\n";
  if (const fs::path res = dir / "resources"; path_exists(res)) {
    out << "Resources directory: " << res.string() << "\n";
    list_dir(res, out);
  }
  if (const fs::path up = dir / "_up_"; path_exists(up)) {
    out << "_up_ directory: " << up.string() << "\n";
    list_dir(up, out);
  }
}

}  // namespace korvane
