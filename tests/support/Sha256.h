#pragma once
// The SHA-256 of a text as a data package writes it ("sha256:" and lower-case hex).
#include <openssl/evp.h>

#include <cstdio>
#include <string>

namespace ledgerbeam::testing {

inline std::string Sha256Of(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex = "sha256:";
  for (unsigned int i = 0; i < length; ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

}  // namespace ledgerbeam::testing
