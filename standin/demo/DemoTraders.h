#pragma once
// The demo's customer and supplier details: every account field, contacts with roles, prices and
// discounts of every type with quantity breaks, multi-buy deals, links and notes, and the user-field
// captions of both ledgers.
#include <cstdint>

#include "standin/demo/DemoTransactions.h"

namespace ledgerbeam::standin {

// The filter date the demo's last-used dates lie around: 1 March 2024 ("20240301").
constexpr const char* kDemoLastUsedFilterDate = "20240301";

// Completes the accounts of the ledger (written with their codes, names and addresses) and writes
// their lists. Returns the number of records written.
std::uint64_t FillDemoTraderDetails(TCompanyDatabase& db, const TDemoLedger& ledger, std::uint64_t seed,
                                    bool withFaults);

}  // namespace ledgerbeam::standin
