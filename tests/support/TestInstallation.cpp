#include "tests/support/TestInstallation.h"

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "common/RegionalSettings.h"
#include "exchequer/Exchequer.h"
#include "standin/StandinInstallation.h"
#include "standin/StandinToolkit.h"
#include "tests/support/SharedInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

std::string MakeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "ledgerbeam-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so `pattern` holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

// A folder as a path without a separator at its end (toolkit.json names data folders with one).
fs::path FolderPath(const std::string& folder) {
  fs::path path = fs::path(folder).lexically_normal();
  // "/a/b/" has an empty file name, so its parent "/a/b" is taken; "/a/b" stays as it is.
  return path.has_filename() ? path : path.parent_path();
}

// `path` below `to` where it was below `from`.
std::string Moved(const std::string& path, const fs::path& from, const fs::path& to) {
  const fs::path relative = FolderPath(path).lexically_relative(from);
  // The comparison is by text alone: a relative `path` against an absolute `from` gives an empty
  // result, a folder beside `from` one that starts with "..".
  if (relative.empty() || *relative.begin() == "..")
    throw std::runtime_error(path + " is not below the installation's folder " + from.string());
  return (to / relative).string();
}

// Copies the folder `from` to `to` with its files; of its folders, those in `copied` are copied the
// same way, the others linked.
void CopyFolder(const fs::path& from, const fs::path& to, const std::set<fs::path>& copied) {
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    if (!entry.is_directory())
      fs::copy_file(entry.path(), target);
    else if (copied.count(entry.path()))
      CopyFolder(entry.path(), target, copied);
    else
      fs::create_directory_symlink(entry.path(), target);
  }
}

}  // namespace

void UseStandinPlatform() {
  standin::RegisterStandinToolkit();
  ResetInstallation();
  SetRegionalSettings(TRegionalSettings{'/', '.'});
}

standin::TDemoInstallation WriteTestInstallation(const std::string& folder, int companies, int scale,
                                                 bool withFaults) {
  standin::TDemoOptions options;
  options.Folder = folder;
  options.Companies = companies;
  options.Scale = scale;
  options.WithFaults = withFaults;
  options.PluginFolder = LEDGERBEAM_BIN_DIR;
  return standin::WriteDemoInstallation(options);
}

standin::TDemoInstallation CopyInstallation(const std::string& from, const std::string& programsFolder,
                                            const std::string& to) {
  const fs::path source = FolderPath(fs::absolute(from).string()), copy = fs::absolute(to);
  standin::TStandinInstallation installation = standin::ReadStandinInstallation(programsFolder);
  standin::TDemoInstallation result;
  result.ProgramsFolder = Moved(programsFolder, source, copy);
  // The folders copied: the programs folder, the companies' data folders, and the folders they are in.
  std::set<fs::path> copied;
  const auto copyFolder = [&](const std::string& folder) {
    // Parents go in too: for /s/x/y below /s, both /s/x/y and /s/x. A parent left out would become
    // a link, and the copy would lead back into the original. The climb ends only at `source`, so
    // Moved() must have accepted the folder first.
    for (fs::path path = FolderPath(folder); path != source; path = path.parent_path()) copied.insert(path);
  };
  copyFolder(programsFolder);
  for (TToolkitCompanyEntry& company : installation.Companies) {
    result.CompanyFolders.push_back(Moved(company.Path, source, copy));
    copyFolder(company.Path);
    company.Path = result.CompanyFolders.back() + "/";
  }
  CopyFolder(source, copy, copied);
  // Comes after CopyFolder, which creates the programs folder and throws if a file is already
  // there.
  standin::WriteStandinInstallation(result.ProgramsFolder, installation);
  return result;
}

TTestInstallation::TTestInstallation(int companies, int scale, bool withFaults)
    : FRoot(MakeTemporaryFolder()) {
  FInstallation = WriteTestInstallation(FRoot, companies, scale, withFaults);
  Use();
}

TTestInstallation::TTestInstallation(const TSharedInstallation& shared) : FRoot(MakeTemporaryFolder()) {
  FInstallation = CopyInstallation(shared.Root(), shared.ProgramsFolder(), FRoot);
  Use();
}

void TTestInstallation::Use() {
  // Copied before setenv, which may invalidate the pointer getenv returned.
  if (const char* home = getenv("EXCHEQUER_HOME")) {
    FHadHome = true;
    FPreviousHome = home;
  }
  setenv("EXCHEQUER_HOME", FInstallation.ProgramsFolder.c_str(), 1);
  UseStandinPlatform();
}

TTestInstallation::~TTestInstallation() {
  if (FHadHome)
    setenv("EXCHEQUER_HOME", FPreviousHome.c_str(), 1);
  else
    unsetenv("EXCHEQUER_HOME");
  std::error_code ec;
  // remove_all deletes links without following them, so a shared original survives. With `ec`, a
  // failed removal does not throw out of the destructor.
  fs::remove_all(FRoot, ec);
}

std::unique_ptr<standin::TCompanyDatabase> TTestInstallation::CompanyDatabase(int index) const {
  return std::make_unique<standin::TCompanyDatabase>(CompanyFolder(index));
}

std::string TTestInstallation::MakeFolder(const std::string& name) const {
  const fs::path folder = fs::path(FRoot) / name;
  // Asking again for the same name discards what the folder held.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

}  // namespace ledgerbeam::testing
