// Writes the asset table source: every file below the interface's output
// folder as a Brotli stream (quality 11, 22-bit window), with the script hashes.
// Usage: korvane_embed <dist dir> <output.cpp>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shell_core/assets.hpp"

namespace fs = std::filesystem;

namespace {

struct File {
  std::string key;
  std::vector<unsigned char> data;
  std::vector<unsigned char> packed;
};

std::vector<unsigned char> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <dist dir> <output.cpp>\n", argv[0]);
    return 2;
  }
  fs::path dist = argv[1];
  std::error_code ec;
  if (!fs::is_regular_file(dist / "index.html", ec)) {
    std::fprintf(stderr, "korvane_embed: %s has no index.html; build the interface first\n", dist.c_str());
    return 1;
  }
  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    File f;
    f.key = "/" + fs::relative(entry.path(), dist).generic_string();
    f.data = read_file(entry.path());
    std::size_t size = BrotliEncoderMaxCompressedSize(f.data.size());
    f.packed.resize(size ? size : 16);
    std::size_t out = f.packed.size();
    if (!BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, f.data.size(), f.data.data(), &out, f.packed.data())) {
      std::fprintf(stderr, "korvane_embed: cannot compress %s\n", entry.path().c_str());
      return 1;
    }
    f.packed.resize(out);
    files.push_back(std::move(f));
  }
  std::ranges::sort(files, {}, &File::key);

  std::ostringstream src;
  src << "// Generated from the interface's output folder by korvane_embed; do not edit.\n"
         "#include \"shell_core/assets.hpp\"\n\nnamespace korvane::shell {\nnamespace {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    src << "constexpr unsigned char kAsset" << i << "[] = {";
    for (std::size_t k = 0; k < files[i].packed.size(); ++k) {
      if (k % 24 == 0) src << "\n   ";
      src << ' ' << static_cast<unsigned>(files[i].packed[k]) << ',';
    }
    src << "\n};\n";
  }
  src << "}  // namespace\n\nconst EmbeddedAssetTable& embedded_asset_table() {\n"
         "  static const EmbeddedAssetTable table(\n      {\n";
  for (std::size_t i = 0; i < files.size(); ++i)
    src << "          {" << c_string(files[i].key) << ", kAsset" << i << ", " << files[i].data.size() << "},\n";
  src << "      },\n      {\n";
  for (const auto& f : files)
    if (f.key.ends_with(".js")) src << "          " << c_string(korvane::shell::script_hash(f.data)) << ",\n";
  src << "      });\n  return table;\n}\n\n}  // namespace korvane::shell\n";

  // Rewrite only on change, so an unchanged interface build compiles nothing.
  fs::path target = argv[2];
  std::string text = src.str();
  std::ifstream old(target, std::ios::binary);
  std::string previous{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
  if (previous != text) {
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << text;
  }
  return 0;
}
