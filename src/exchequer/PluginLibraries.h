#pragma once
// The two plugin libraries of the installation, loaded by name at run time:
//  - the Pervasive list library ("ExchequerRESTAPI.Pervasive"), whose "BtrieveDBAliasList" and
//    "PervasiveODBCList" give one name per line; loaded once and kept for the process;
//  - the SQL gateway ("BtrvSQL") in the programs folder, whose "ExecSQL" runs a statement in the
//    database of a company data directory.
// Both export C functions of the form  int Fn(char* buffer, int size)  (list functions: the text's
// length is returned and as much as fits, NUL-terminated, is copied) and
// int ExecSQL(const char* statement, const char* dataDirectory).
#include <string>

namespace ledgerbeam {

constexpr const char* kPervasiveListLibraryName = "ExchequerRESTAPI.Pervasive";
constexpr const char* kSQLGatewayLibraryName = "BtrvSQL";

class TPervasiveListLibrary {
 public:
  std::string DBAliasList() const;
  std::string ODBCList() const;

  using TListFunction = int (*)(char*, int);
  TListFunction FAliasList = nullptr;
  TListFunction FODBCList = nullptr;
};

// The loaded library, or null when it (or one of its functions) cannot be found. A failed load is
// tried again on the next call; a successful one stays.
TPervasiveListLibrary* PervasiveListLibrary();

// Grants the companies' SQL users the right to run the helper functions and creates them, through
// the gateway library. Silent: a missing library or a failed statement changes nothing.
void InstallSQLObjectsThroughGateway();

}  // namespace ledgerbeam
