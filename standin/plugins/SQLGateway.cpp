// Stand-in of the SQL gateway library: records each statement it is asked to run, with the data
// directory it was given, in sql-gateway.log beside this library.
#include <dlfcn.h>

#include <fstream>
#include <string>

namespace {
std::string LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int ExecSQL(const char* statement, const char* dataDirectory) {
  std::ofstream log(LibraryFolder() + "/sql-gateway.log", std::ios::app | std::ios::binary);
  log << "-- " << (dataDirectory ? dataDirectory : "") << "\n" << (statement ? statement : "") << "\n";
  return log ? 0 : 1;
}
