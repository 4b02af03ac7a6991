#pragma once
// The interface's built files, compiled in as Brotli streams under absolute paths.
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::shell {

struct AssetRecord {
  std::string_view key;                  // "/index.html", "/assets/index-….js"
  std::span<const unsigned char> bytes;  // one complete Brotli stream
  std::size_t size = 0;                  // decompressed size
};

class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable(std::vector<AssetRecord> records, std::vector<std::string> global_script_hashes,
                     std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes = {});

  // The file under `key` (exact match), decompressed into a new buffer; nothing
  // for a missing key or a stream that does not decompress completely.
  // Safe from any thread.
  std::optional<std::vector<unsigned char>> lookup(std::string_view key) const;
  std::span<const AssetRecord> entries() const { return records_; }
  std::vector<std::string> script_hashes_for(std::string_view page) const;

  bool operator==(const EmbeddedAssetTable&) const = default;

 private:
  std::vector<AssetRecord> records_;
  std::vector<std::string> global_script_hashes_;
  std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes_;
};

bool operator==(const AssetRecord& a, const AssetRecord& b);

// The table built from the interface's output folder (a generated source).
const EmbeddedAssetTable& embedded_asset_table();

// "'sha256-" + Base64(SHA-256(bytes)) + "'".
std::string script_hash(std::span<const unsigned char> bytes);

}  // namespace korvane::shell
