#pragma once
// The SHA-256 of a file being written, computed on a thread of its own so that hashing overlaps the
// building of the next records instead of adding to it. Bytes are hashed in the order given. Copies
// of the state are taken by the thread when it reaches them, so the writer never waits for one;
// replacing the state or finishing first waits until what was given has been hashed.
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace ledgerbeam {

class TFileDigest {
 public:
  TFileDigest();
  ~TFileDigest();
  TFileDigest(const TFileDigest&) = delete;
  TFileDigest& operator=(const TFileDigest&) = delete;

  // Starts a new digest (and the hashing thread, on first use).
  void Reset();
  // Hands bytes over to be hashed (copied; waits only when much is still unhashed).
  void Update(std::string_view bytes);
  // The digest state of everything given so far is copied into `target` once it is hashed (the
  // target must live until the next RestoreFrom, Finish, Reset or Stop). False when the library
  // cannot copy.
  bool CopyTo(EVP_MD_CTX* target);
  // Replaces the state by `source` (a copy CopyTo made); false when that copy, or this one, failed.
  bool RestoreFrom(const EVP_MD_CTX* source);
  // "sha256:" and the lower-case hex digest of everything given since Reset.
  std::string Finish();
  // A digest as the package writes it: "sha256:" and lower-case hex.
  static std::string HashText(const unsigned char* digest, unsigned int length);
  // Ends the hashing thread (it starts again with the next Reset).
  void Stop();

 private:
  void Run();
  // Waits until the thread has hashed everything given; the lock is held on return.
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  EVP_MD_CTX* FContext = nullptr;
  std::mutex FLock;
  std::condition_variable FWork, FIdle;
  std::string FQueued, FHashing;
  // Copies of the state to take after the first Offset bytes of the queued (or hashing) text.
  struct TSnapshot {
    std::size_t Offset;
    EVP_MD_CTX* Target;
  };
  std::vector<TSnapshot> FQueuedSnapshots, FHashingSnapshots;
  bool FBusy = false, FStopping = false, FSnapshotFailed = false;
  bool FThreadWaiting = false;  // the thread waits for work
  bool FFlush = false;          // the writer waits for everything given to be hashed
  int FWaiters = 0;             // writers waiting on FIdle
  std::thread FThread;
};

}  // namespace ledgerbeam
