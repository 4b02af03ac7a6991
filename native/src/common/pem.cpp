/*
 * Parses certificates one after another from memory until a read fails, then uses OpenSSL's error
 * code to tell the end of the text from a broken block.
 */
#include "common/pem.hpp"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>

namespace korvane {

std::optional<std::string> root_pem_problem(std::string_view pem) {
  // BIO_new_mem_buf takes an int length, and a negative one would mean NUL-terminated text.
  if (pem.size() > INT_MAX) return "root certificate too large";
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) return "cannot read the root certificate";
  int count = 0;
  for (;;) {
    // Stale errors on this thread's queue would otherwise be taken for the result of this read.
    ERR_clear_error();
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                     X509_free);
    if (!cert) {
      unsigned long e = ERR_peek_last_error();
      ERR_clear_error();
      // Running out of PEM blocks after at least one certificate is the normal end.
      if (count > 0 && ERR_GET_REASON(e) == PEM_R_NO_START_LINE) return std::nullopt;
      if (count == 0 && (e == 0 || ERR_GET_REASON(e) == PEM_R_NO_START_LINE))
        return "no certificate found in the root certificate text";
      // Also reached after good certificates, so one broken block rejects the whole text.
      return "invalid root certificate";
    }
    ++count;
  }
}

}  // namespace korvane
