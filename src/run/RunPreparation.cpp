/*
 * Decides before a run whether its inputs can be used, and adds up its results afterwards. The
 * toolkit has to be opened and the company registry read first, because the company list and the
 * matching of a settings file's companies draw on that registry. Folder checks go from cheap to
 * costly, from a stat to creating a real file, and the export folder and the errors list share
 * that last probe. Progress rows are summed into totals, which then decide the exit status. A
 * refused path comes back with a text for the user.
 */
#include "run/RunPreparation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <random>

#include "common/SystemError.h"
#include "common/Utf8.h"
#include "exchequer/Exchequer.h"
#include "tasks/ExportTaskFactory.h"

namespace ledgerbeam {

// ---- The installation

std::shared_ptr<IToolkit> OpenInstallation(std::string& errorText) {
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(errorText);
  // The registry is read through the toolkit, so a null toolkit ends the test before
  // ReadExchCompanies is called. After either failure the local reference to the toolkit is
  // dropped.
  if (!toolkit || !ReadExchCompanies(toolkit, errorText)) return nullptr;
  return toolkit;
}

std::string TInstallationSummary::ShownESN() const {
  return ESN.empty() ? "Cannot Read ESN" : ESN;
}

std::string TInstallationSummary::ShownRelease() const {
  return ReleaseName.empty() ? ToolkitVersion : ReleaseName;
}

TInstallationSummary InstallationSummary() {
  const TExchInstallation installation = Installation();
  return {ReadESN(), installation.ExchEdition, ExchVersionName(installation.ExchToolkitVersion),
          installation.ExchToolkitVersion, ExchProgramsFolder()};
}

namespace {

bool ByCompanyID(const TSelectedCompany& a, const TSelectedCompany& b) {
  // UTF-16 order differs from byte order above U+FFFF: U+1F600 starts with the surrogate D83D and
  // sorts before U+FF01, though its UTF-8 bytes are greater.
  return CompareUtf16(a.CompanyID, b.CompanyID) < 0;
}

}  // namespace

std::vector<TSelectedCompany> InstallationCompanies() {
  std::vector<TSelectedCompany> companies;
  const TExchInstallation installation = Installation();
  for (const auto& [key, company] : installation.ExchCompanies)
    companies.push_back({company.CompanyID, company.CompanyName});
  std::sort(companies.begin(), companies.end(), ByCompanyID);
  return companies;
}

// ---- The export folder

namespace {

const char* const kCannotWriteText =
    "Cannot write to the chosen export folder path - check the folder path and file name are valid and you "
    "have appropriate permissions.";

// 32 hexadecimal digits, as fresh as a GUID.
std::string FreshFileName() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static const char digits[] = "0123456789ABCDEF";
  std::string name;
  for (int half = 0; half < 2; ++half) {
    // Each 64-bit draw gives 16 digits, lowest four bits first: bits ending in 0x2F add "F" and
    // then "2".
    std::uint64_t bits = generator();
    for (int i = 0; i < 16; ++i, bits >>= 4) name.push_back(digits[bits & 15]);
  }
  return name + ".txt";
}

// Creates a file under a fresh name in the folder (exclusively, without following links) and removes
// it at once: 0 when that worked, else the error.
int TryNewFileIn(const std::string& folder) {
  // The folder must not be empty, since back() needs a character; both callers ensure that.
  // "/out/" and "/out" both give "/out/NAME.txt".
  const std::string path = folder + (folder.back() == '/' ? "" : "/") + FreshFileName();
  int fd;
  do {
    // O_EXCL fails on a name already taken, so the unlink below is aimed at the file made here and
    // not at one of the user's. A call interrupted by a signal is repeated.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  ::unlink(path.c_str());
  ::close(fd);
  return 0;
}

// What stands at a path that is not a regular file, in words.
const char* KindOfFileText(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

TExportFolderCheck CheckExportFolderExists(const std::string& folder) {
  struct stat info {};
  if (folder.empty() || ::stat(folder.c_str(), &info) != 0)
    return {efsMissing, "The export folder " + folder + " does not exist."};
  if (!S_ISDIR(info.st_mode)) return {efsNotAFolder, "The export folder " + folder + " is not a folder."};
  return {};
}

TExportFolderCheck CheckExportFolder(const std::string& folder) {
  TExportFolderCheck check = CheckExportFolderExists(folder);
  if (!check.Usable()) return check;
  // The probe needs the existence check first, which also refuses an empty name. The error number
  // is dropped here, while CheckErrorsListFile puts it in its message.
  if (TryNewFileIn(folder) != 0) return {efsNotWritable, kCannotWriteText};
  return {};
}

// ---- The errors list file

bool CheckErrorsListFile(const std::string& path, std::string& errorText) {
  const std::string named = "The errors list file " + path;
  if (path.empty() || path.back() == '/') {
    errorText = named + " names a folder; name a file.";
    return false;
  }
  struct stat info {};
  // lstat looks at the link itself, so a symbolic link is refused even when it leads to a regular
  // file; stat would report the target.
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      errorText = named + " is " + KindOfFileText(info.st_mode) + "; name a regular file or a new one.";
      return false;
    }
  } else if (errno != ENOENT && errno != ENOTDIR) {
    // Nothing there (or a folder on the way that is none, which the folder's check below names).
    errorText = SystemErrorText("Cannot use file", path, errno);
    return false;
  }
  const std::size_t slash = path.rfind('/');
  // "errors.csv" gives ".", "/errors.csv" gives "/" and "/out/errors.csv" gives "/out". Without
  // the case for 0, a file in the root would get an empty folder name.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::stat(folder.c_str(), &info) != 0) {
    errorText = "The folder " + folder + " of the errors list file does not exist.";
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    errorText = "The folder " + folder + " of the errors list file is not a folder.";
    return false;
  }
  if (const int error = TryNewFileIn(folder); error != 0) {
    errorText = SystemErrorText("Cannot create the errors list file in the folder", folder, error);
    return false;
  }
  return true;
}

// ---- The settings file

TCompanyMatch MatchSettingsCompanies(const std::vector<TSelectedCompany>& wanted) {
  TCompanyMatch match;
  for (const TSelectedCompany& company : wanted) {
    const std::optional<TExchCompany> registered = FindExchCompany(company.CompanyID);
    if (!registered) {
      match.Missing.push_back(company);
      continue;
    }
    // Comparing the registered ID, not the one in the file, makes "abc01" and "ABC01" one entry
    // when both find the same company. Missing is not compared this way, so an unknown ID listed
    // twice appears twice.
    if (std::none_of(match.Kept.begin(), match.Kept.end(),
                     [&](const TSelectedCompany& kept) { return kept.CompanyID == registered->CompanyID; }))
      match.Kept.push_back({registered->CompanyID, registered->CompanyName});
  }
  std::sort(match.Kept.begin(), match.Kept.end(), ByCompanyID);
  return match;
}

TExportSettings TakeRunOptions(TExportSettings loaded, bool sqlEdition, std::chrono::year_month_day today) {
  for (std::string TExportSettings::*code :
       {&TExportSettings::StockStartCode, &TExportSettings::StockEndCode,
        &TExportSettings::StockLocBalStartCode, &TExportSettings::StockLocBalEndCode})
    loaded.*code = TakeStockCode(loaded.*code);
  for (TSettingsDate TExportSettings::*date :
       {&TExportSettings::TransactionFilterCreatedSinceDate,
        &TExportSettings::TransactionFilterCreatedUptoDate, &TExportSettings::CustomerFilterDate,
        &TExportSettings::SupplierFilterDate})
    if (!(loaded.*date)) loaded.*date = today;
  for (TTraderFilterField TExportSettings::*filter :
       {&TExportSettings::CustomerFilterField, &TExportSettings::SupplierFilterField})
    if (loaded.*filter == tffCreatedSince && !sqlEdition) loaded.*filter = tffNone;
  return loaded;
}

TExportSettings TakeRunOptions(const TExportSettings& loaded) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124, 1 and 29 become 29 February 2024.
  const std::chrono::year_month_day today{std::chrono::year(local.tm_year + 1900),
                                          std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                          std::chrono::day(static_cast<unsigned>(local.tm_mday))};
  return TakeRunOptions(loaded, IsSQLEdition(), today);
}

bool ChoosesSomeKind(const TExportSettings& settings) {
  const auto kinds = ChosenExportTaskKinds(settings);
  return std::any_of(kinds.begin(), kinds.end(),
                     [](const TExportTaskKind* kind) { return kind->Selected != nullptr; });
}

// ---- After a run

TRunTotals SumRunRows(const std::vector<TExportProgressRow>& rows) {
  TRunTotals totals;
  for (const TExportProgressRow& row : rows) {
    // A status not seen before starts at 0. Two "Success" rows with 10 and 5 exported and 0 and 1
    // failed give one entry of 2, Exported 15 and Failed 1, with EveryRowSucceeded still true.
    ++totals.RowsByStatus[ExportTaskStatusText(row.Status)];
    if (row.Status != etsSuccess) totals.EveryRowSucceeded = false;
    totals.Exported += row.Exported;
    totals.Failed += row.Failed;
  }
  return totals;
}

TRunExitStatus RunExitStatus(const TRunTotals& totals, std::size_t failedRecordsListed,
                             bool errorsListSaved) {
  // A failed record is never a success, even in a row that ends "Success".
  const bool allWell =
      totals.EveryRowSucceeded && totals.Failed == 0 && failedRecordsListed == 0 && errorsListSaved;
  // With no rows EveryRowSucceeded keeps its initial true, so an empty run can still end as
  // resAllWell. resRefused is not returned here, since totals exist only for a run that started.
  return allWell ? resAllWell : resSomeFailed;
}

}  // namespace ledgerbeam
