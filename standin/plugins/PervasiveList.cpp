// Stand-in of the Pervasive list library: the database aliases and ODBC data source names known to
// the Pervasive engine, read from btrieve-aliases.txt and odbc-sources.txt beside this library.
#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

int CopyList(const char* fileName, char* buffer, int size) {
  std::ifstream in(LibraryFolder() + "/" + fileName, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  const std::string list = text.str();
  if (buffer != nullptr && size > 0) {
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, list.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(list.size());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int BtrieveDBAliasList(char* buffer, int size) {
  return CopyList("btrieve-aliases.txt", buffer, size);
}

extern "C" __attribute__((visibility("default"))) int PervasiveODBCList(char* buffer, int size) {
  return CopyList("odbc-sources.txt", buffer, size);
}
