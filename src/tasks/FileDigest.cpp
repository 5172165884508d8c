#include "tasks/FileDigest.h"

#include <openssl/evp.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ledgerbeam {
namespace {
// Unhashed bytes beyond this make the writer wait: memory stays bounded when hashing falls behind.
constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;
// The thread is woken for this much at a time (or when the writer waits for it): waking it for every
// write, or for every copy of the state asked for, costs more than the hashing.
// Each file being written has its own queue, so this is also what each holds at most while idle.
constexpr std::size_t kBatchBytes = 256 * 1024;
}  // namespace

// A hashing thread with its digest state and its queue. It lives as long as the process: idle ones
// wait in a list for the next digest (a parked thread costs nothing, and joining at exit could wait
// on a digest a thread still holds).
class TFileDigest::THasher {
 public:
  THasher() : FContext(EVP_MD_CTX_new()) {
    if (FContext == nullptr) throw std::runtime_error("The SHA-256 digest is not available.");
    FThread = std::thread([this] { Run(); });
    FThread.detach();
  }

  static THasher* Borrow() {
    {
      std::lock_guard<std::mutex> guard(IdleLock());
      if (!Idle().empty()) {
        THasher* hasher = Idle().back();
        Idle().pop_back();
        return hasher;
      }
    }
    return new THasher();
  }

  // Drops what is unhashed, waits for what is being hashed, and parks the thread for the next digest.
  void GiveBack() {
    {
      std::unique_lock<std::mutex> lock(FLock);
      FQueued.clear();
      FQueuedSnapshots.clear();
      WaitIdle(lock);
      // A parked thread keeps no buffer of the last file.
      std::string().swap(FQueued);
      std::string().swap(FHashing);
    }
    std::lock_guard<std::mutex> guard(IdleLock());
    Idle().push_back(this);
  }

  void Reset() {
    std::unique_lock<std::mutex> lock(FLock);
    WaitIdle(lock);
    FSnapshotFailed = false;
    if (EVP_DigestInit_ex(FContext, EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("The SHA-256 digest is not available.");
  }

  void Update(std::string_view bytes) {
    std::unique_lock<std::mutex> lock(FLock);
    if (FQueued.size() >= kMaxQueuedBytes) {
      ++FWaiters;
      FIdle.wait(lock, [&] { return FQueued.size() < kMaxQueuedBytes; });
      --FWaiters;
    }
    FQueued.append(bytes);
    const bool wake = FThreadWaiting && FQueued.size() >= kBatchBytes;
    lock.unlock();
    if (wake) FWork.notify_one();
  }

  void CopyTo(EVP_MD_CTX* target) {
    // Taken by the thread once it has hashed what was given before; the thread is not woken for it
    // (it will be, with the next batch or when the writer waits), and the writer goes on meanwhile.
    std::lock_guard<std::mutex> guard(FLock);
    FQueuedSnapshots.push_back({FQueued.size(), target});
  }

  bool RestoreFrom(const EVP_MD_CTX* source) {
    std::unique_lock<std::mutex> lock(FLock);
    WaitIdle(lock);
    return !FSnapshotFailed && EVP_MD_CTX_copy_ex(FContext, source) == 1;
  }

  std::string Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    {
      std::unique_lock<std::mutex> lock(FLock);
      WaitIdle(lock);
      EVP_DigestFinal_ex(FContext, digest, &length);
    }
    return HashText(digest, length);
  }

 private:
  static std::mutex& IdleLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
  }
  static std::vector<THasher*>& Idle() {
    static auto* idle = new std::vector<THasher*>;
    return *idle;
  }

  // Waits until the thread has hashed everything given; the lock is held on return.
  void WaitIdle(std::unique_lock<std::mutex>& lock) {
    const auto idle = [&] { return !FBusy && FQueued.empty() && FQueuedSnapshots.empty(); };
    if (idle()) return;
    FFlush = true;
    if (FThreadWaiting) FWork.notify_one();
    ++FWaiters;
    FIdle.wait(lock, idle);
    --FWaiters;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(FLock);
    while (true) {
      FThreadWaiting = true;
      FWork.wait(lock, [&] { return FFlush || FQueued.size() >= kBatchBytes; });
      FThreadWaiting = false;
      if (FQueued.empty() && FQueuedSnapshots.empty()) {
        // A flush asked for when everything was hashed already: answered, and not asked again.
        FFlush = false;
        if (FWaiters > 0) FIdle.notify_all();
        continue;
      }
      FHashing.swap(FQueued);
      FQueued.clear();
      FHashingSnapshots.swap(FQueuedSnapshots);
      FQueuedSnapshots.clear();
      FBusy = true;
      const bool waiters = FWaiters > 0;
      lock.unlock();
      if (waiters) FIdle.notify_all();  // room in the queue
      std::size_t hashed = 0;
      bool copied = true;
      for (const TSnapshot& snapshot : FHashingSnapshots) {
        EVP_DigestUpdate(FContext, FHashing.data() + hashed, snapshot.Offset - hashed);
        hashed = snapshot.Offset;
        copied = EVP_MD_CTX_copy_ex(snapshot.Target, FContext) == 1 && copied;
      }
      EVP_DigestUpdate(FContext, FHashing.data() + hashed, FHashing.size() - hashed);
      lock.lock();
      if (!copied) FSnapshotFailed = true;
      FBusy = false;
      // What the writer waited for is hashed once the queue is empty; otherwise the flush goes on.
      if (FQueued.empty() && FQueuedSnapshots.empty()) FFlush = false;
      if (FWaiters > 0) FIdle.notify_all();
    }
  }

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
  bool FBusy = false, FSnapshotFailed = false;
  bool FThreadWaiting = false;  // the thread waits for work
  bool FFlush = false;          // the writer waits for everything given to be hashed
  int FWaiters = 0;             // writers waiting on FIdle
  std::thread FThread;
};

TFileDigest::~TFileDigest() {
  Stop();
}

void TFileDigest::Stop() {
  if (FHasher == nullptr) return;
  FHasher->GiveBack();
  FHasher = nullptr;
}

void TFileDigest::Reset() {
  if (FHasher == nullptr) FHasher = THasher::Borrow();
  FHasher->Reset();
}

void TFileDigest::Update(std::string_view bytes) {
  if (FHasher != nullptr) FHasher->Update(bytes);
}

bool TFileDigest::CopyTo(EVP_MD_CTX* target) {
  if (FHasher == nullptr) return false;
  FHasher->CopyTo(target);
  return true;
}

bool TFileDigest::RestoreFrom(const EVP_MD_CTX* source) {
  return FHasher != nullptr && FHasher->RestoreFrom(source);
}

std::string TFileDigest::Finish() {
  return FHasher == nullptr ? std::string() : FHasher->Finish();
}

std::string TFileDigest::HashText(const unsigned char* digest, unsigned int length) {
  static const char kHex[] = "0123456789abcdef";
  std::string hash = "sha256:";
  for (unsigned int i = 0; i < length; ++i) {
    hash.push_back(kHex[digest[i] >> 4]);
    hash.push_back(kHex[digest[i] & 15]);
  }
  return hash;
}

}  // namespace ledgerbeam
