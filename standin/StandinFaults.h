#pragma once
// The faults a company database injects into one toolkit object (see the _faults table).
#include <sqlite3.h>

#include <string>
#include <vector>

namespace ledgerbeam::standin {

struct TStandinFault {
  std::string Key;    // as the object's index-0 key text
  std::string Field;  // "" for a read-status fault, "*" for any field
  std::string Message;
  int Status = 0;
};

// The faults of `object`, their keys put in the form `normaliseKey` gives; raises EToolkitError with
// the database's message when they cannot be read.
std::vector<TStandinFault> LoadStandinFaults(sqlite3* db, const std::string& object,
                                             std::string (*normaliseKey)(const std::string&, bool integerKey),
                                             bool integerKey);
std::string NormaliseStandinKey(const std::string& key, bool integerKey);

}  // namespace ledgerbeam::standin
