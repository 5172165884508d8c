#pragma once
// A small file system that fills up: a tmpfs of the given size mounted on a folder for the life of
// the object (mounting needs root).
#include <sys/mount.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace ledgerbeam::testing {

class TSmallDisk {
 public:
  TSmallDisk(const std::string& folder, const std::string& size) : FFolder(folder) {
    const std::string options = "size=" + size;
    FMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TSmallDisk() {
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  bool Mounted() const { return FMounted; }

 private:
  std::string FFolder;
  bool FMounted = false;
};

// The space the export files of a folder take on a tmpfs (whole pages); the data package, written
// after them, is not counted.
inline std::uintmax_t Footprint(const std::string& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder))
    if (file.is_regular_file() && file.path().filename() != "datapackage.json")
      bytes += (file.file_size() + 4095) / 4096 * 4096;
  return bytes;
}

}  // namespace ledgerbeam::testing
