#pragma once
// The demo's stock items (all their fields, sales bands, alternate codes, bills of materials, serial
// and batch records, quantity breaks, multi-buy deals, links and notes) and its jobs with their job
// types.
#include <cstdint>
#include <string>

#include "standin/demo/DemoData.h"
#include "standin/demo/DemoRandom.h"
#include "standin/demo/DemoTransactions.h"
#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::standin {

class TDemoStock {
 public:
  // `ledger` holds the customers and suppliers already written; its stock grows as items are written.
  TDemoStock(TCompanyDatabase& db, const TDemoCompanyProfile& profile, TDemoLedger& ledger,
             std::uint64_t seed);
  // Sets the further fields of the item about to be inserted with `row` and writes its lists.
  void Item(TRowInserter& row, const std::string& code, int index, int type, int valuationMethod);
  // Writes the items whose codes and types test the edges (range ends, lower-case codes, type 5);
  // answers the number of records written by this object, items and lists.
  std::uint64_t Finish(TRowInserter& row);

 private:
  void SalesBands(TRowInserter& row, int index);
  void Lists(const std::string& code, int index, int valuationMethod, int type);

  const TDemoCompanyProfile& FProfile;
  TDemoLedger& FLedger;
  TRandom R;
  TRowInserter FAltCodes, FBOM, FSerial, FQtyBreaks, FMultiBuys, FNotes, FLinks;
  std::string FBothCode;  // an account code of a customer and of a supplier
  int FNextIndex = 0;
  std::uint64_t FRecords = 0;
};

// Writes the job types and jobs (contracts, jobs and phases of every status); answers the number of
// records written.
std::uint64_t FillDemoJobs(TCompanyDatabase& db, const TDemoCompanyProfile& profile,
                           const TDemoLedger& ledger, std::uint64_t seed, int scale);

}  // namespace ledgerbeam::standin
