#include "output/FileDigest.h"

#include <openssl/evp.h>
#include <pthread.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace ledgerbeam {
namespace {
// Unhashed bytes beyond this make the writer wait: memory stays bounded when hashing falls behind.
constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;
// The thread is woken for this much at a time (or when the writer waits for it): waking it for every
// write, or for every copy of the state asked for, costs more than the hashing.
// Each file being written has its own queue, so this is also what each holds at most while idle.
constexpr std::size_t kBatchBytes = 256 * 1024;
// Buffers hashed are kept for the next ones handed over (a writer's buffer is replaced by one).
constexpr std::size_t kSpareBuffers = 8;
constexpr std::size_t kStackBytes = 256 * 1024;
}  // namespace

// A hashing thread with its digest state and its queue. It lives as long as the process: idle ones
// wait in a list for the next digest (a parked thread costs nothing, and joining at exit could wait
// on a digest a thread still holds).
class TFileDigest::THasher {
 public:
  THasher() : FContext(EVP_MD_CTX_new()) {
    if (FContext == nullptr) throw std::runtime_error("The SHA-256 digest is not available.");
    // Hashing needs little stack, and parked threads keep theirs for the rest of the process.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const auto run = [](void* hasher) -> void* {
      static_cast<THasher*>(hasher)->Run();
      return nullptr;
    };
    const int error = pthread_create(&thread, &attributes, run, this);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
      EVP_MD_CTX_free(FContext);
      throw std::runtime_error(std::string("No thread could be started to hash the export files - ") +
                               std::strerror(error));
    }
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
      FQueuedBytes = 0;
      FQueuedSnapshots.clear();
      WaitIdle(lock);
      // A parked thread keeps no buffer of the last file.
      std::vector<std::string>().swap(FQueued);
      std::vector<std::string>().swap(FHashing);
      std::vector<std::string>().swap(FSpares);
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
    WaitForRoom(lock);
    if (FQueued.empty()) FQueued.push_back(SpareBuffer());
    FQueued.back().append(bytes);
    Queued(bytes.size(), lock);
  }

  void Take(std::string& bytes) {
    std::unique_lock<std::mutex> lock(FLock);
    WaitForRoom(lock);
    const std::size_t size = bytes.size();
    FQueued.push_back(std::move(bytes));
    bytes = SpareBuffer();
    Queued(size, lock);
  }

  void CopyTo(EVP_MD_CTX* target) {
    // Taken by the thread once it has hashed what was given before; the thread is not woken for it
    // (it will be, with the next batch or when the writer waits), and the writer goes on meanwhile.
    std::lock_guard<std::mutex> guard(FLock);
    // A target asked for again before the first copy was taken (a mark dropped, its context reused)
    // needs only the later copy: a file that gets nothing between hand-overs queues no pile of them.
    if (!FQueuedSnapshots.empty() && FQueuedSnapshots.back().Target == target)
      FQueuedSnapshots.back().Offset = FQueuedBytes;
    else
      FQueuedSnapshots.push_back({FQueuedBytes, target});
  }

  bool RestoreFrom(const EVP_MD_CTX* source) {
    std::unique_lock<std::mutex> lock(FLock);
    HashQueuedHere();
    WaitIdle(lock);
    return !FSnapshotFailed && EVP_MD_CTX_copy_ex(FContext, source) == 1;
  }

  std::string Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    {
      std::unique_lock<std::mutex> lock(FLock);
      HashQueuedHere();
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

  void WaitForRoom(std::unique_lock<std::mutex>& lock) {
    if (FQueuedBytes < kMaxQueuedBytes) return;
    ++FWaiters;
    FIdle.wait(lock, [&] { return FQueuedBytes < kMaxQueuedBytes; });
    --FWaiters;
  }

  // Counts bytes queued and wakes the thread once a batch has gathered; unlocks.
  void Queued(std::size_t size, std::unique_lock<std::mutex>& lock) {
    FQueuedBytes += size;
    const bool wake = FThreadWaiting && FQueuedBytes >= kBatchBytes;
    lock.unlock();
    if (wake) FWork.notify_one();
  }

  // An empty buffer, with the room of one hashed before where there is one (the lock held).
  std::string SpareBuffer() {
    if (FSpares.empty()) return {};
    std::string spare = std::move(FSpares.back());
    FSpares.pop_back();
    return spare;
  }

  // With the lock held and the thread idle, hashes what is queued on the caller's thread: less than
  // a batch is left, and waking the thread for it and waiting costs more than hashing it (an export
  // of many small files finishes one at every few records).
  void HashQueuedHere() {
    if (FBusy) return;
    FHashing.swap(FQueued);
    FQueued.clear();
    FQueuedBytes = 0;
    FHashingSnapshots.swap(FQueuedSnapshots);
    FQueuedSnapshots.clear();
    if (!HashBatch()) FSnapshotFailed = true;
    KeepHashedBuffers();
  }

  // The buffers just hashed become spares, as many as are kept (the lock held).
  void KeepHashedBuffers() {
    for (std::string& buffer : FHashing) {
      if (FSpares.size() >= kSpareBuffers) break;
      buffer.clear();
      FSpares.push_back(std::move(buffer));
    }
    FHashing.clear();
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
      FWork.wait(lock, [&] { return FFlush || FQueuedBytes >= kBatchBytes; });
      FThreadWaiting = false;
      if (FQueued.empty() && FQueuedSnapshots.empty()) {
        // A flush asked for when everything was hashed already: answered, and not asked again.
        FFlush = false;
        if (FWaiters > 0) FIdle.notify_all();
        continue;
      }
      FHashing.swap(FQueued);
      FQueued.clear();
      FQueuedBytes = 0;
      FHashingSnapshots.swap(FQueuedSnapshots);
      FQueuedSnapshots.clear();
      FBusy = true;
      const bool waiters = FWaiters > 0;
      lock.unlock();
      if (waiters) FIdle.notify_all();  // room in the queue
      const bool copied = HashBatch();
      lock.lock();
      KeepHashedBuffers();
      if (!copied) FSnapshotFailed = true;
      FBusy = false;
      // What the writer waited for is hashed once the queue is empty; otherwise the flush goes on.
      if (FQueued.empty() && FQueuedSnapshots.empty()) FFlush = false;
      if (FWaiters > 0) FIdle.notify_all();
    }
  }

  // Hashes the buffers taken from the queue, copying the state where a snapshot asks for it (at an
  // offset counted over all of them); false when a copy failed.
  bool HashBatch() {
    std::size_t start = 0;  // of the current buffer, in the batch
    auto snapshot = FHashingSnapshots.begin();
    bool copied = true;
    for (const std::string& buffer : FHashing) {
      std::size_t hashed = 0;  // of this buffer
      for (; snapshot != FHashingSnapshots.end() && snapshot->Offset <= start + buffer.size(); ++snapshot) {
        const std::size_t at = snapshot->Offset - start;
        EVP_DigestUpdate(FContext, buffer.data() + hashed, at - hashed);
        hashed = at;
        copied = EVP_MD_CTX_copy_ex(snapshot->Target, FContext) == 1 && copied;
      }
      EVP_DigestUpdate(FContext, buffer.data() + hashed, buffer.size() - hashed);
      start += buffer.size();
    }
    // Snapshots after the last byte (none was given after them).
    for (; snapshot != FHashingSnapshots.end(); ++snapshot)
      copied = EVP_MD_CTX_copy_ex(snapshot->Target, FContext) == 1 && copied;
    return copied;
  }

  EVP_MD_CTX* FContext = nullptr;
  std::mutex FLock;
  std::condition_variable FWork, FIdle;
  // Buffers handed over and not yet hashed (with their total size), those being hashed, and
  // hashed ones kept for reuse.
  std::vector<std::string> FQueued, FHashing, FSpares;
  std::size_t FQueuedBytes = 0;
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

void TFileDigest::Take(std::string& bytes) {
  if (FHasher != nullptr)
    FHasher->Take(bytes);
  else
    bytes.clear();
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
