/*
 * Encodes bytes as Base64 through OpenSSL, one chunk at a time, and joins the results; padding can
 * arise only in the last chunk, because 12288 is a multiple of 3.
 */
#include "common/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace korvane {

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // EVP_EncodeBlock takes an int length; encode in whole 3-byte groups.
  constexpr size_t kChunk = 3 * 4096;
  for (size_t pos = 0; pos < bytes.size(); pos += kChunk) {
    size_t n = std::min(kChunk, bytes.size() - pos);
    // Four characters per started group of three, plus one for the NUL that EVP_EncodeBlock
    // appends: 4 bytes need 8 + 1.
    std::string buf(4 * ((n + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buf.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n));
    out.append(buf.data(), static_cast<size_t>(written));
  }
  return out;
}

}  // namespace korvane
