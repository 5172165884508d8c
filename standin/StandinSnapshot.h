#pragma once
// A small keyed list of the system setup (currencies, VAT rates, user-field settings, the setup
// records themselves) held in memory: looking an entry up costs no database read, as such lists are
// read for nearly every record.
#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "exchequer/Toolkit.h"
#include "standin/StandinCursor.h"
#include "standin/StandinFaults.h"
#include "standin/StandinSchema.h"

namespace ledgerbeam::standin {

class TStandinSnapshot : public IToolkitObject {
 public:
  TStandinSnapshot(TStandinCompany& company, const TTableDef& table);

  // Stands on the entry of the key (no entry: every field empty or zero). When the list could not be
  // read whole, raises EToolkitError with the database's message instead.
  TStandinSnapshot& At(const std::string& key);
  // Entries of small numbers (currencies, user-field categories) are found without a text key.
  TStandinSnapshot& At(std::int64_t number);

  std::string_view Text(const TFieldName& field) override;
  std::int64_t Int(const TFieldName& field) override;
  double Float(const TFieldName& field) override;
  bool Supports(std::string_view interfaceNameOrId) override;

 private:
  struct TValue {
    std::string Text;
    std::int64_t Int = 0;
    double Float = 0;
  };
  // Reads the table's rows and faults; raises EToolkitError when a read fails.
  void Load();
  int Column(const TFieldName& field);

  TStandinCompany& FCompany;
  const TTableDef& FTable;
  std::vector<std::vector<TValue>> FRows;
  std::unordered_map<std::string, std::size_t> FRowOfKey;
  std::vector<const std::vector<TValue>*> FRowOfNumber;  // by number, for integer keys below kNumberedRows
  static constexpr std::int64_t kNumberedRows = 1024;
  std::vector<int> FColumnOfField;
  std::vector<TStandinFault> FFaults;
  const std::vector<TValue>* FCurrent = nullptr;
  std::string FCurrentKey;
  std::string FLoadError;  // why the list could not be read; empty when it was
};

}  // namespace ledgerbeam::standin
