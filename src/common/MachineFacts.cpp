/*
 * Asks the system for host, account, path and clock values and gives them as text or a number. A
 * failed host, account or path lookup ends in an empty string, not an error. CurrentUserName calls
 * ComputerName, so with no host name its result begins with the backslash.
 */
#include "common/MachineFacts.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace ledgerbeam {

std::string ComputerName() {
  // Zero-filled and passed one byte short, so the loop below finds a terminator even if the name
  // was cut.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  std::string name;
  for (const char* p = host; *p && *p != '.'; ++p)
    name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  if (name.size() > 15) name.resize(15);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.pop_back();
  return name;
}

std::string CurrentUserName() {
  std::string account;
  passwd pw{};
  passwd* found = nullptr;
  char buf[4096];
  // A user without an entry gives 0 with `found` null, so both are tested; pw_name points into
  // buf, hence the copy.
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
    account = found->pw_name;
  if (account.empty()) return {};
  return ComputerName() + "\\" + account;
}

std::string ProgramVersion() {
// Two steps, because # does not expand its argument: LB_STR2 alone would give the macro's name,
// not its number.
#define LB_STR2(x) #x
#define LB_STR(x) LB_STR2(x)
  return LB_STR(LEDGERBEAM_VERSION_MAJOR) "." LB_STR(LEDGERBEAM_VERSION_MINOR) "." LB_STR(
      LEDGERBEAM_VERSION_PATCH) "." LB_STR(LEDGERBEAM_VERSION_TWEAK);
#undef LB_STR
#undef LB_STR2
}

std::string IsoDateTimeUtc(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  long frac = static_cast<long>(ms % 1000);
  // Before 1970 the remainder is negative: -1 ms gives 0 s and -1, turned into -1 s and 999, that
  // is 23:59:59.999.
  if (frac < 0) {
    frac += 1000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
  return buf;
}

std::string IsoDateTimeUtcNow() {
  return IsoDateTimeUtc(std::chrono::system_clock::now());
}

std::string LongPathName(const std::string& path) {
  if (path.empty()) return {};
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

long long TickCountMs() {
  // The coarse clock costs a few nanoseconds, so it can be read for every record.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace ledgerbeam
