#pragma once
// The demo's company data: realistic, deterministic by seed, and as large as asked.
#include <cstdint>
#include <string>

#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::standin {

struct TDemoCompanyProfile {
  std::string Code, Name;
  bool JobCosting = true, Paperless = true;
  int Currencies = 5;  // highest currency number
  int QtyDecimals = 2, CostDecimals = 2, SalesDecimals = 2;
  std::string Withheld;  // space-separated interface versions this company's toolkit lacks
};

TDemoCompanyProfile DemoCompanyProfile(int index);
std::string DemoSiteNumber(std::uint64_t seed);
// Fills an empty company database (and writes the files its links name below the data directory);
// returns the number of records written.
std::uint64_t FillDemoCompany(TCompanyDatabase& db, const TDemoCompanyProfile& profile,
                              const std::string& dataDirectory, std::uint64_t seed, int scale,
                              bool withFaults);

}  // namespace ledgerbeam::standin
