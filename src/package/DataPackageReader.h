#pragma once
// Reading a data package as a stream, in memory bounded whatever it holds: the resources are handed
// over one at a time, members the export does not write are passed over without being kept, and no
// single value (a resource, the run description, a string, a run of blanks) may take more than
// kMaxPackageValueBytes. So a package of any number of files is read in a few megabytes, and a hostile
// one (millions of keys, a huge string) is refused or passed over in time linear in its size.
//
// Only a plain file is read: a link, a FIFO or a device at the package's name is refused without
// being opened for reading in a way that could block.
#include <functional>
#include <string>

#include "package/DataPackage.h"

namespace ledgerbeam {

// The most text one value held in memory may take, and the most members of one object within it.
extern const std::size_t kMaxPackageValueBytes;
extern const std::size_t kMaxPackageObjectMembers;

class TDataPackageReader {
 public:
  TDataPackageReader() = default;
  ~TDataPackageReader();
  TDataPackageReader(const TDataPackageReader&) = delete;
  TDataPackageReader& operator=(const TDataPackageReader&) = delete;

  // Opens the package; false with the reason. NotFound() tells a package that is not there.
  bool Open(const std::string& path, std::string& errorText);
  bool NotFound() const { return FNotFound; }
  bool IsOpen() const { return FHandle >= 0; }
  void Close();
  // Reads the package from its start (again, if called again: the file opened is read, whatever has
  // replaced it under its name since), handing each resource over in order; `run` (when given)
  // receives the run description, null when there is none. False with the reason when the package
  // cannot be read or is not one the export writes; what was handed over before then stands.
  using TResourceSink = std::function<void(TPackageResource&&)>;
  bool Read(const TResourceSink& onResource, TPackageJSON* run, std::string& errorText) const;

 private:
  int FHandle = -1;
  bool FNotFound = false;
  std::string FPath;
};

// Reads a whole package through the reader: the resources collected (a test's or a small folder's
// use; a run streams them).
bool ReadDataPackage(const std::string& path, std::vector<TPackageResource>& resources, TPackageJSON& run,
                     std::string& errorText);

}  // namespace ledgerbeam
