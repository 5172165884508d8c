#pragma once
// Holds an export folder for one run: an advisory lock on the folder itself, taken before anything
// is written and kept until the run ends, so that two runs never write into the same folder.
#include <string>

namespace ledgerbeam {

class TExportFolderLock {
 public:
  TExportFolderLock() = default;
  ~TExportFolderLock() { Release(); }
  TExportFolderLock(const TExportFolderLock&) = delete;
  TExportFolderLock& operator=(const TExportFolderLock&) = delete;

  // Takes the folder; false with the reason when another run holds it or it cannot be opened.
  bool Acquire(const std::string& folder, std::string& errorText);
  void Release();

 private:
  int FHandle = -1;
};

}  // namespace ledgerbeam
