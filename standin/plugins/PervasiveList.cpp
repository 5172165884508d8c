// Stand-in of the Pervasive list library: the database aliases and ODBC data source names known to
// the Pervasive engine, read from btrieve-aliases.txt and odbc-sources.txt beside this library.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "standin/plugins/PluginFolder.h"

namespace {

int CopyList(const char* fileName, char* buffer, int size) {
  std::ifstream in(ledgerbeam::standin::PluginFolder() + "/" + fileName, std::ios::binary);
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
