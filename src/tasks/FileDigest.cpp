#include "tasks/FileDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ledgerbeam {
namespace {
// Unhashed bytes beyond this make the writer wait: memory stays bounded when hashing falls behind.
constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;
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
}

void TFileDigest::Reset() {
  std::unique_lock<std::mutex> lock(FLock);
  WaitIdle(lock);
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
  if (FQueued.size() >= kMaxQueuedBytes) FIdle.wait(lock, [&] { return FQueued.size() < kMaxQueuedBytes; });
  FQueued.append(bytes);
  lock.unlock();
  FWork.notify_one();
}

void TFileDigest::WaitIdle(std::unique_lock<std::mutex>& lock) {
  FIdle.wait(lock, [&] { return !FBusy && (FQueued.empty() || !FThread.joinable()); });
}

bool TFileDigest::CopyTo(EVP_MD_CTX* target) {
  std::unique_lock<std::mutex> lock(FLock);
  WaitIdle(lock);
  return EVP_MD_CTX_copy_ex(target, FContext) == 1;
}

bool TFileDigest::RestoreFrom(const EVP_MD_CTX* source) {
  std::unique_lock<std::mutex> lock(FLock);
  WaitIdle(lock);
  return EVP_MD_CTX_copy_ex(FContext, source) == 1;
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
    FWork.wait(lock, [&] { return FStopping || !FQueued.empty(); });
    if (FQueued.empty()) return;  // stopping, nothing left
    FHashing.swap(FQueued);
    FQueued.clear();
    FBusy = true;
    lock.unlock();
    FIdle.notify_all();  // room in the queue
    EVP_DigestUpdate(FContext, FHashing.data(), FHashing.size());
    lock.lock();
    FBusy = false;
    FIdle.notify_all();
  }
}

}  // namespace ledgerbeam
