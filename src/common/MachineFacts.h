#pragma once
// Facts about the machine, the user and the program that the export information records.
#include <chrono>
#include <string>

namespace ledgerbeam {

// "domain\account": the host name stands in for the domain; empty when the account is unknown.
std::string CurrentUserName();
// The host name's first label, upper case, at most 15 characters.
std::string ComputerName();
// Major.minor.release.build of this program.
std::string ProgramVersion();
// ISO 8601 UTC with milliseconds, e.g. 2024-03-05T14:07:09.123Z.
std::string IsoDateTimeUtc(std::chrono::system_clock::time_point when);
std::string IsoDateTimeUtcNow();
// The absolute, resolved form of a path; empty when it does not exist.
std::string LongPathName(const std::string& path);
// Milliseconds of a monotonic clock (to a few milliseconds; cheap enough to read per record).
long long TickCountMs();

}  // namespace ledgerbeam
