#pragma once
// Finding the files produced outside the program: first relative to the
// project folder fixed at build time, then below the executable's folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

namespace korvane {

struct ResourceRoots {
  std::filesystem::path project_dir;
  // Asked afresh on each use; none when the executable's path is unknown.
  std::function<std::optional<std::filesystem::path>()> executable_path;
};

// The running executable, from /proc/self/exe.
std::optional<std::filesystem::path> current_executable_path();

// Metadata can be read; every error counts as "does not exist".
bool path_exists(const std::filesystem::path& p);

std::filesystem::path resolve_resource_path(const ResourceRoots& roots, std::string_view relative,
                                            std::string_view alt1, std::string_view alt2);

// Model v3, else v2, else the compact model; none existing: the v3 path as resolved.
std::filesystem::path find_model_path(const ResourceRoots& roots);

// The parent of the project folder, then "data", then "matches.db". No file test.
std::filesystem::path resolve_data_paths(const std::filesystem::path& project_dir);

// "Executable path: ", "Executable directory: " and the listings of its
// "resources" and "_up_" subfolders.
void print_resource_diagnostics(const ResourceRoots& roots, std::ostream& out);

}  // namespace korvane
