#include "tasks/FileDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ledgerbeam {
namespace {
// Unhashed bytes beyond this make the writer wait: memory stays bounded when hashing falls behind.
constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;
// The thread is woken for this much at a time (or when the writer waits for it): waking it for every
// write costs more than the hashing.
constexpr std::size_t kBatchBytes = 1024 * 1024;
}  // namespace

TFileDigest::TFileDigest() : FContext(EVP_MD_CTX_new()) {
  if (FContext == nullptr) throw std::runtime_error("The SHA-256 digest is not available.");
}

TFileDigest::~TFileDigest() {
  Stop();
  EVP_MD_CTX_free(FContext);
}

void TFileDigest::Stop() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FStopping = true;
  }
  FWork.notify_all();
  if (FThread.joinable()) FThread.join();
  std::lock_guard<std::mutex> guard(FLock);
  FStopping = false;
  FQueued.clear();
  FQueuedSnapshots.clear();
}

void TFileDigest::Reset() {
  std::unique_lock<std::mutex> lock(FLock);
  WaitIdle(lock);
  FSnapshotFailed = false;
  if (EVP_DigestInit_ex(FContext, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("The SHA-256 digest is not available.");
  if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
}

void TFileDigest::Update(std::string_view bytes) {
  std::unique_lock<std::mutex> lock(FLock);
  if (!FThread.joinable()) {
    // No thread (never reset, or stopped): hashed here.
    EVP_DigestUpdate(FContext, bytes.data(), bytes.size());
    return;
  }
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

void TFileDigest::WaitIdle(std::unique_lock<std::mutex>& lock) {
  const auto idle = [&] {
    return !FBusy && ((FQueued.empty() && FQueuedSnapshots.empty()) || !FThread.joinable());
  };
  if (idle()) return;
  FFlush = true;
  if (FThreadWaiting) FWork.notify_one();
  ++FWaiters;
  FIdle.wait(lock, idle);
  --FWaiters;
}

bool TFileDigest::CopyTo(EVP_MD_CTX* target) {
  std::unique_lock<std::mutex> lock(FLock);
  if (!FThread.joinable()) return EVP_MD_CTX_copy_ex(target, FContext) == 1;
  // Taken by the thread once it has hashed what was given before: the writer goes on meanwhile.
  FQueuedSnapshots.push_back({FQueued.size(), target});
  lock.unlock();
  FWork.notify_one();
  return true;
}

bool TFileDigest::RestoreFrom(const EVP_MD_CTX* source) {
  std::unique_lock<std::mutex> lock(FLock);
  WaitIdle(lock);
  return !FSnapshotFailed && EVP_MD_CTX_copy_ex(FContext, source) == 1;
}

std::string TFileDigest::Finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  {
    std::unique_lock<std::mutex> lock(FLock);
    WaitIdle(lock);
    EVP_DigestFinal_ex(FContext, digest, &length);
  }
  return HashText(digest, length);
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

void TFileDigest::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  while (true) {
    FThreadWaiting = true;
    FWork.wait(lock, [&] { return FStopping || FFlush || FQueued.size() >= kBatchBytes; });
    FThreadWaiting = false;
    if (FQueued.empty() && FQueuedSnapshots.empty()) {
      if (FStopping) return;  // nothing left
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

}  // namespace ledgerbeam
