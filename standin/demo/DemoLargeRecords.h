#pragma once
// Single records far larger than any the demo writes otherwise: a stock item with a very long serial
// and batch list, a payment matched against very many documents, a customer with very many contacts.
// Benchmarks use them to see that the memory of an export does not grow with the size of one record.
#include <cstdint>

#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::standin {

// The codes of the large records.
constexpr const char* kDemoLargeStockCode = "ZZLARGE-SERIALS";
constexpr const char* kDemoLargePaymentRef = "SRC999999";
constexpr const char* kDemoLargeCustomerCode = "ZZLARGE01";

// Adds the large records to a filled company database; a count of 0 leaves that record out.
// Answers the number of records written (the records and their list rows).
std::uint64_t FillDemoLargeRecords(TCompanyDatabase& db, const TDemoLargeRecords& sizes);

}  // namespace ledgerbeam::standin
