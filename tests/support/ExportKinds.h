#pragma once
// The kinds of data as an export folder shows them (their task's name and series), and which records
// of a kind a folder holds whole: the record, and in CSV every row of its lists, in finished files.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ExportReader.h"

namespace ledgerbeam::testing {

// The settings file's options choosing every kind but the system settings, with every option of each.
inline const std::string kEveryKindOptions =
    R"("Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true,)"
    R"("Customers":true,"CustomerLinks":true,"CustomerNotes":true,"CustomerContacts":true,"CustomerDiscounts":true,)"
    R"("Suppliers":true,"SupplierLinks":true,"SupplierNotes":true,"SupplierContacts":true,"SupplierDiscounts":true,)"
    R"("Stock":true,"StockLinks":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,)"
    R"("StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true,"Jobs":true,"JobLinks":true,"JobNotes":true,)"
    R"("SalesLedgerOpenItems":true,"PurchaseLedgerOpenItems":true,"StockItemBalances":true,"CostCentres":true,)"
    R"("Departments":true,"GLAccounts":true,"Locations":true,"VATRates":true,"Currencies":true,"Employees":true,)"
    R"("AnalysisCodes":true)";

// A CSV series of sub-records: the first column of its rows names their record by one column of the
// record's main row (a transaction's lines by its folio number, its notes by its reference).
struct TListOfKind {
  const char* Series;
  std::size_t OwnerColumn;
};

struct TExportKind {
  const char* TaskName;
  const char* JSONSeries;
  const char* CSVSeries;
  // Kinds with lists: the member naming a JSON record, and the main row's column naming a record.
  const char* JSONKey;
  std::size_t CSVKeyColumn;
  std::vector<TListOfKind> Lists;
};

inline const std::vector<TExportKind>& ExportKinds() {
  static const std::vector<TExportKind> kinds = {
      {"Export Transactions",
       "Transactions",
       "TransactionHeaders",
       "thOurRef",
       1,
       {{"TransactionLines", 0}, {"TransactionNotes", 1}}},
      {"Export Customers",
       "Customers",
       "Customers",
       "acCode",
       0,
       {{"CustomerContacts", 0},
        {"CustomerDiscounts", 0},
        {"CustomerQtyBreaks", 0},
        {"CustomerMultiBuys", 0},
        {"CustomerNotes", 0}}},
      {"Export Suppliers",
       "Suppliers",
       "Suppliers",
       "acCode",
       0,
       {{"SupplierContacts", 0},
        {"SupplierDiscounts", 0},
        {"SupplierQtyBreaks", 0},
        {"SupplierMultiBuys", 0},
        {"SupplierNotes", 0}}},
      {"Export Stock Items",
       "Stock",
       "Stock",
       "stCode",
       0,
       {{"BOMItems", 0},
        {"SerialBatch", 0},
        {"StockQtyBreaks", 0},
        {"StockMultiBuys", 0},
        {"StockAlternateCodes", 0},
        {"StockNotes", 0}}},
      {"Export Jobs", "Jobs", "Jobs", "jrCode", 0, {{"JobsNotes", 0}}},
      {"Export Sales Open Items", "SalesOpenItems", "SalesOpenItems", nullptr, 0, {}},
      {"Export Purchase Open Items", "PurchaseOpenItems", "PurchaseOpenItems", nullptr, 0, {}},
      {"Export Stock Item Balances", "StockItemBalances", "StockItemBalances", nullptr, 0, {}},
      {"Export Cost Centres", "CostCentres", "CostCentres", nullptr, 0, {}},
      {"Export Departments", "Departments", "Departments", nullptr, 0, {}},
      {"Export G/L Accounts", "GLAccounts", "GLAccounts", nullptr, 0, {}},
      {"Export Locations", "Locations", "Locations", nullptr, 0, {}},
      {"Export VAT Rates", "VATRates", "VATRates", nullptr, 0, {}},
      {"Export Currencies", "Currencies", "Currencies", nullptr, 0, {}},
      {"Export Employees", "Employees", "Employees", nullptr, 0, {}},
      {"Export Analysis Codes", "AnalysisCodes", "AnalysisCodes", nullptr, 0, {}},
  };
  return kinds;
}

using TCompanySeries = std::map<std::string, TSeriesContent>;

// The records of one kind (with lists) in one company's files, by key.
struct TRecordsOfKind {
  std::multiset<std::string> Finished;  // the record (CSV: its main row) in a finished file
  std::set<std::string> Unfinished;     // a row of the record (main or list) in an unfinished file
  std::set<std::string> Anywhere;       // a row of the record in any file
  std::set<std::string> Whole;          // finished, none unfinished, its list rows those of a clean run
};

inline const TSeriesContent& SeriesIn(const TCompanySeries& company, const std::string& name) {
  static const TSeriesContent empty;
  const auto found = company.find(name);
  return found == company.end() ? empty : found->second;
}

// `clean`: the company's series after a clean run, which name the owners of list rows.
inline TRecordsOfKind RecordsOfKind(const TExportKind& kind, bool csv, const TCompanySeries& finished,
                                    const TCompanySeries& unfinished, const TCompanySeries& clean) {
  TRecordsOfKind records;
  const std::string main = csv ? kind.CSVSeries : kind.JSONSeries;
  const auto keysOf = [&](const TSeriesContent& series) {
    std::vector<std::string> keys;
    for (const std::string& record : series.Records)
      keys.push_back(nlohmann::json::parse(record).at(kind.JSONKey).get<std::string>());
    for (const TCSVRow& row : series.Rows) keys.push_back(row.at(kind.CSVKeyColumn));
    return keys;
  };
  for (const std::string& key : keysOf(SeriesIn(finished, main))) records.Finished.insert(key);
  for (const std::string& key : keysOf(SeriesIn(unfinished, main))) records.Unfinished.insert(key);
  std::map<std::string, std::vector<std::string>> finishedLists, cleanLists;  // a list's rows by owner
  if (csv) {
    for (const TListOfKind& list : kind.Lists) {
      std::map<std::string, std::string> owners;
      for (const TCSVRow& row : SeriesIn(clean, main).Rows)
        owners[row.at(list.OwnerColumn)] = row.at(kind.CSVKeyColumn);
      const auto ownerOf = [&](const TCSVRow& row) {
        const auto found = owners.find(row.at(0));
        return found == owners.end() ? row.at(0) : found->second;
      };
      for (const TCSVRow& row : SeriesIn(unfinished, list.Series).Rows)
        records.Unfinished.insert(ownerOf(row));
      for (const TCSVRow& row : SeriesIn(finished, list.Series).Rows) {
        finishedLists[ownerOf(row)].push_back(std::string(list.Series) + nlohmann::json(row).dump());
        records.Anywhere.insert(ownerOf(row));
      }
      for (const TCSVRow& row : SeriesIn(clean, list.Series).Rows)
        cleanLists[ownerOf(row)].push_back(std::string(list.Series) + nlohmann::json(row).dump());
    }
  }
  // A record's rows of one list may lie in two files (a trader's discounts' breaks), read in any order.
  for (auto* lists : {&finishedLists, &cleanLists})
    for (auto& [key, rows] : *lists) std::sort(rows.begin(), rows.end());
  records.Anywhere.insert(records.Finished.begin(), records.Finished.end());
  records.Anywhere.insert(records.Unfinished.begin(), records.Unfinished.end());
  for (const std::string& key : records.Finished)
    if (!records.Unfinished.count(key) && finishedLists[key] == cleanLists[key]) records.Whole.insert(key);
  return records;
}

// Each kind of data with every option of its own, as the settings file's "ExportOptions" members.
inline const std::map<std::string, std::string>& KindOptions() {
  static const std::map<std::string, std::string> options = {
      {"Export Transactions",
       R"("Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true)"},
      {"Export Customers",
       R"("Customers":true,"CustomerLinks":true,"CustomerNotes":true,"CustomerContacts":true,"CustomerDiscounts":true)"},
      {"Export Suppliers",
       R"("Suppliers":true,"SupplierLinks":true,"SupplierNotes":true,"SupplierContacts":true,"SupplierDiscounts":true)"},
      {"Export Stock Items",
       R"("Stock":true,"StockLinks":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,)"
       R"("StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true)"},
      {"Export Jobs", R"("Jobs":true,"JobLinks":true,"JobNotes":true)"},
      {"Export Stock Item Balances", R"("StockItemBalances":true)"},
  };
  return options;
}

}  // namespace ledgerbeam::testing
