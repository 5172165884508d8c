#pragma once
// The SHA-256 of a file being written, computed on a thread of its own so that hashing overlaps the
// building of the next records instead of adding to it. Bytes are hashed in the order given. Copies
// of the state are taken by the thread when it reaches them, so the writer never waits for one;
// replacing the state or finishing first waits until what was given has been hashed.
//
// The hashing threads outlive the digests: a digest borrows an idle one when it starts and gives it
// back when it stops, so an export of many small files does not start and join a thread per file.
#include <string>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace ledgerbeam {

class TFileDigest {
 public:
  TFileDigest() = default;
  ~TFileDigest();
  TFileDigest(const TFileDigest&) = delete;
  TFileDigest& operator=(const TFileDigest&) = delete;

  // Starts a new digest (borrowing a hashing thread, on first use).
  void Reset();
  // Hands bytes over to be hashed (copied; waits only when much is still unhashed). Nothing is
  // hashed before Reset.
  void Update(std::string_view bytes);
  // The same without a copy: the buffer itself is handed over, and `bytes` is left empty (holding the
  // room of a buffer hashed before, where there is one).
  void Take(std::string& bytes);
  // The digest state of everything given so far is copied into `target` once it is hashed (the
  // target must live until the next RestoreFrom, Finish, Reset or Stop). False before Reset; a copy
  // the library could not make shows as a RestoreFrom that fails.
  bool CopyTo(EVP_MD_CTX* target);
  // Replaces the state by `source` (a copy CopyTo made); false when that copy, or this one, failed.
  bool RestoreFrom(const EVP_MD_CTX* source);
  // "sha256:" and the lower-case hex digest of everything given since Reset.
  std::string Finish();
  // A digest as the package writes it: "sha256:" and lower-case hex.
  static std::string HashText(const unsigned char* digest, unsigned int length);
  // Drops what is still unhashed and gives the hashing thread back (the next Reset borrows one).
  void Stop();

  class THasher;

 private:
  THasher* FHasher = nullptr;
};

}  // namespace ledgerbeam
