/*
 * Finds two shared libraries at run time and calls the C functions they export. Each is opened
 * through OpenLibrary and its functions looked up with dlsym; a library lacking one of them is
 * closed again and treated as missing. The Pervasive library then stays loaded in globals guarded
 * by gLibraryLock, while the gateway is opened, used for one round of statements and closed within
 * a single call.
 */
#include "exchequer/PluginLibraries.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "exchequer/Exchequer.h"
#include "exchequer/ExchequerMSSQLObjs.h"
#include "exchequer/Platform.h"

namespace ledgerbeam {
namespace {

void* OpenLibrary(const std::string& baseName, bool searchPathToo) {
  const std::string file = baseName + kLibrarySuffix;
  const std::string folder = ExchProgramsFolder();
  if (!folder.empty()) {
    if (void* handle = dlopen((folder + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  // A bare file name without a slash makes dlopen search the system's library paths. The gateway
  // passes false, so it loads from the programs folder or not at all.
  return searchPathToo ? dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
}

std::string CallListFunction(TPervasiveListLibrary::TListFunction fn) {
  if (fn == nullptr) return {};
  std::vector<char> buffer(4096);
  // The list may grow between two calls, so a resized buffer can again be too small; after three
  // tries the answer is empty.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int length = fn(buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return {};
    // The length leaves out the closing NUL, so it must be strictly below the buffer size: 4096 in
    // the first buffer means a cut text, and the next try gets 4097 bytes.
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(static_cast<std::size_t>(length) + 1);
  }
  return {};
}

std::mutex gLibraryLock;
TPervasiveListLibrary gPervasiveLibrary;
bool gPervasiveLoaded = false;

}  // namespace

std::string TPervasiveListLibrary::DBAliasList() const {
  return CallListFunction(FAliasList);
}
std::string TPervasiveListLibrary::ODBCList() const {
  return CallListFunction(FODBCList);
}

TPervasiveListLibrary* PervasiveListLibrary() {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  if (gPervasiveLoaded) return &gPervasiveLibrary;
  void* handle = OpenLibrary(kPervasiveListLibraryName, true);
  if (handle == nullptr) return nullptr;
  auto aliases = reinterpret_cast<TPervasiveListLibrary::TListFunction>(dlsym(handle, "BtrieveDBAliasList"));
  auto odbc = reinterpret_cast<TPervasiveListLibrary::TListFunction>(dlsym(handle, "PervasiveODBCList"));
  if (aliases == nullptr || odbc == nullptr) {
    dlclose(handle);
    return nullptr;
  }
  // Both pointers are set before the flag and not written again, so callers may use the returned
  // object after the lock is released.
  gPervasiveLibrary.FAliasList = aliases;
  gPervasiveLibrary.FODBCList = odbc;
  gPervasiveLoaded = true;
  return &gPervasiveLibrary;
}

void InstallSQLObjectsThroughGateway() {
  void* handle = OpenLibrary(kSQLGatewayLibraryName, false);
  if (handle == nullptr) return;
  using TExecSQL = int (*)(const char*, const char*);
  auto execSQL = reinterpret_cast<TExecSQL>(dlsym(handle, "ExecSQL"));
  if (execSQL == nullptr) {
    dlclose(handle);
    return;
  }
  std::string lastDirectory;
  const TExchInstallation installation = Installation();
  for (const auto& [key, company] : installation.ExchCompanies) {
    // The user and schema names come from the installation's connection strings: they are sent as
    // quoted identifiers so that no value can change what the statement does.
    const std::string user = QuoteSQLName(company.SQLUserID);
    const std::string grant = "GRANT EXECUTE ON SCHEMA :::: common TO " + user + "; " +
                              "GRANT EXECUTE ON SCHEMA :::: " + QuoteSQLName(key) + " TO " + user;
    // The result is ignored, so a statement that fails for one company does not keep the next from
    // its turn.
    execSQL(grant.c_str(), company.DataDirectory.c_str());
    lastDirectory = company.DataDirectory;
  }
  execSQL(TraderHistoryCodeFunctionText().c_str(), lastDirectory.c_str());
  execSQL(StockHistoryCodeFunctionText().c_str(), lastDirectory.c_str());
  dlclose(handle);
}

}  // namespace ledgerbeam
