#pragma once
// The demo's transactions: several years of documents of every type with their lines, matching
// entries, order payments, links (to files written beside the company data) and notes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "standin/demo/DemoData.h"
#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::standin {

// The records of the company that transactions refer to.
struct TDemoLedger {
  std::vector<std::string> Customers, Suppliers, Employees;
  std::vector<std::pair<std::string, int>> Stock;  // code and folio number
  std::vector<std::string> CostCentres, Departments, Locations;
  std::vector<int> GLCodes;
};

// Writes 250 transactions per unit of scale (about five lines each) into the company database, and
// the files their links name below the data directory. Returns the number of records written.
std::uint64_t FillDemoTransactions(TCompanyDatabase& db, const TDemoCompanyProfile& profile,
                                   const TDemoLedger& ledger, const std::string& dataDirectory,
                                   std::uint64_t seed, int scale, bool withFaults);

// The folio number of the demo transaction whose second line fails to read with --with-faults.
constexpr int kDemoFaultyLinesFolio = 7;

}  // namespace ledgerbeam::standin
