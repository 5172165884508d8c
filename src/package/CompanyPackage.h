#pragma once
// The data package of one company folder while a run writes into it.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/AnonymousFile.h"
#include "package/DataPackage.h"
#include "package/DataPackageReader.h"

namespace ledgerbeam {

// Which series the files a package names may belong to, kept small: the leading letters of their
// names, up to a bound past which any series may be there.
class TPackageNames {
 public:
  void Note(const std::string& path);
  // Whether a file of a series with this prefix (IsSeriesFileName) may be named.
  bool MayHoldSeries(const std::string& prefix) const;

 private:
  std::set<std::string> FStems;
  bool FOverflow = false;
};

// The package of one company folder during a run. Tasks (on their workers, several at once when the
// run has several jobs) drop the entries of the files they clear and add the files they finish; the
// run writes it after the company's last task. What it holds in memory does not grow with the files:
// the earlier package is read again from the file opened at the start whenever the package is
// written, and the run's own files wait in anonymous files, one per task, named in the package in
// the order of the tasks (so in the same order whatever order the tasks end in). Every member is
// safe to call from any thread.
class TCompanyPackage {
 public:
  TCompanyPackage(std::string folder, std::string companyID);
  ~TCompanyPackage();
  TCompanyPackage(const TCompanyPackage&) = delete;
  TCompanyPackage& operator=(const TCompanyPackage&) = delete;
  const std::string& Folder() const { return FFolder; }
  // Before a kind clears the files DeleteExportFiles(folder, prefix, extension) takes: drops their
  // entries and, when there may be any, rewrites the package without them at once.
  void ForgetSeriesFiles(const std::string& prefix, const std::string& extension);
  // A file the task numbered `taskNo` finished.
  void AddFile(const TPackageResource& resource, int taskNo = 0);
  // Whether a task of the run cleared or wrote files in the folder.
  bool Touched() const;
  // The run description of the earlier package (null when there is none or it could not be taken).
  TPackageJSON EarlierRun();
  // Why an earlier package could not be taken (it is kept as datapackage.json.unreadable), or empty.
  std::string EarlierPackageNote() const;
  // The entries the package names now, in order: the earlier package's still standing, then the
  // run's files. False with the reason when they cannot be read.
  bool ForEachResource(const std::function<void(const TPackageResource&)>& f, std::string& errorText);
  // Writes the package whole with the run's description; false with the system's text.
  bool Write(const TPackageJSON& run, std::string& errorText);

 private:
  void Load();
  void SetAside(const std::string& reason);
  // Whether a kind cleared after the entry was added takes its file.
  bool ForgottenSince(const TPackageResource& resource, std::size_t since) const;
  // The run's files of one task: one line each, in an anonymous file once a few have gathered.
  struct TSpill {
    TAnonymousFile File;
    int Error = 0;
    std::string Buffer;
  };
  bool Spill(TSpill& spill, const TPackageResource& resource);
  bool FlushSpill(TSpill& spill);
  bool ReadSpill(TSpill& spill, const std::function<void(const TPackageResource&)>& f,
                 std::string& errorText);
  bool EachResource(const std::function<void(const TPackageResource&)>& f, std::string& errorText);
  bool WritePackage(const TPackageJSON& run, std::string& errorText);

  std::string FFolder, FCompanyID;
  bool FLoaded = false, FTouched = false;
  TDataPackageReader FEarlier;
  TPackageJSON FEarlierRun;
  std::string FEarlierNote;
  TPackageNames FNames;
  // The (prefix, extension) of each kind cleared, in order.
  std::vector<std::pair<std::string, std::string>> FForgotten;
  std::map<int, TSpill> FSpills;  // by task number
  mutable std::mutex FLock;
};

// What a task exported and failed in the run an earlier package describes, as an estimate of what it
// will walk now: only when that run ended the task "Success" or "Partial Success" (a whole walk),
// in the same format, with the same values of the options whose keys begin with `optionPrefix`
// (`options` is the run's "ExportOptions"). Unset otherwise.
std::optional<std::int64_t> EarlierTaskRecords(const TPackageJSON& earlierRun, const std::string& task,
                                               const TPackageJSON& options, const std::string& optionPrefix);

}  // namespace ledgerbeam
