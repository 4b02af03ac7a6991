/*
 * Serves compiled-in files from memory and writes the script hashes that go with them. A lookup
 * scans the records for the key and inflates that record's Brotli stream into a buffer the caller
 * owns. The methods only read what the constructor stored, so calls share no changing state.
 */
#include "shell_core/assets.hpp"

#include <brotli/decode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace korvane::shell {

EmbeddedAssetTable::EmbeddedAssetTable(std::vector<AssetRecord> records, std::vector<std::string> global_script_hashes,
                                       std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes)
    : records_(std::move(records)),
      global_script_hashes_(std::move(global_script_hashes)),
      page_script_hashes_(std::move(page_script_hashes)) {}

// A span has no equality of its own, so the streams are compared byte by byte; the table's
// defaulted comparison relies on this.
bool operator==(const AssetRecord& a, const AssetRecord& b) {
  return a.key == b.key && a.size == b.size && std::ranges::equal(a.bytes, b.bytes);
}

std::optional<std::vector<unsigned char>> EmbeddedAssetTable::lookup(std::string_view key) const {
  auto it = std::ranges::find(records_, key, &AssetRecord::key);
  if (it == records_.end()) return std::nullopt;
  // One byte of slack: a stream that decodes to more than the recorded size is damaged.
  std::vector<unsigned char> out(it->size + 1);
  std::size_t decoded = out.size();
  auto rc = BrotliDecoderDecompress(it->bytes.size(), it->bytes.data(), &decoded, out.data());
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded != it->size) return std::nullopt;
  out.resize(decoded);
  return out;
}

std::vector<std::string> EmbeddedAssetTable::script_hashes_for(std::string_view page) const {
  std::vector<std::string> out = global_script_hashes_;
  // A page without an entry of its own gets the global hashes alone.
  if (auto it = page_script_hashes_.find(page); it != page_script_hashes_.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

std::string script_hash(std::span<const unsigned char> bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &len, EVP_sha256(), nullptr);
  // Sized for the longest digest plus the NUL that EVP_EncodeBlock appends; its return value
  // leaves the NUL out, so SHA-256's 32 bytes give 44 characters.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> b64{};
  int n = EVP_EncodeBlock(b64.data(), digest.data(), static_cast<int>(len));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(b64.data()), static_cast<std::size_t>(n)) + "'";
}

}  // namespace korvane::shell
