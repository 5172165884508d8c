#include "exchequer/SQLStatementControl.h"

#include <sql.h>

#include <chrono>
#include <system_error>

namespace ledgerbeam {
namespace {
// How often a cancel is sent again while the statement it was meant for still runs.
constexpr std::chrono::milliseconds kCancelResendInterval{250};
}  // namespace

TSQLStatementControl::~TSQLStatementControl() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FClosing = true;
  }
  FChanged.notify_all();
  if (FResender.joinable()) FResender.join();
}

void TSQLStatementControl::SetTimeLimit(unsigned seconds) {
  std::lock_guard<std::mutex> guard(FLock);
  FTimeLimit = seconds;
}

unsigned TSQLStatementControl::TimeLimit() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FTimeLimit;
}

void TSQLStatementControl::Cancel() {
  std::lock_guard<std::mutex> guard(FLock);
  FCancelled = true;
  if (FStatement == nullptr) return;
  SQLCancel(static_cast<SQLHSTMT>(FStatement));
  // A cancel that reaches the driver just before it sends the statement to the server is lost
  // (there is nothing to cancel yet): it is sent again until the statement has ended.
  if (FResender.joinable()) return;
  try {
    FResender = std::thread([this] { ResendCancels(); });
  } catch (const std::system_error&) {
    // No thread to be had: the cancel sent above has to do.
  }
}

void TSQLStatementControl::ResendCancels() {
  std::unique_lock<std::mutex> lock(FLock);
  const auto ended = [this] { return FStatement == nullptr || FClosing; };
  while (!FChanged.wait_for(lock, kCancelResendInterval, ended)) SQLCancel(static_cast<SQLHSTMT>(FStatement));
}

bool TSQLStatementControl::Enter(void* statement) {
  std::lock_guard<std::mutex> guard(FLock);
  if (FCancelled) return false;
  FStatement = statement;
  return true;
}

void TSQLStatementControl::Leave() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FStatement = nullptr;
  }
  FChanged.notify_all();
}

}  // namespace ledgerbeam
