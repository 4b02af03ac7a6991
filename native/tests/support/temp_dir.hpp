#pragma once
// A fresh folder under the system temp folder, removed with its contents.
#include <filesystem>
#include <string>

namespace korvane::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Writes `content` to `path` (binary), creating folders above it.
void write_file(const std::filesystem::path& path, const std::string& content);

}  // namespace korvane::test
