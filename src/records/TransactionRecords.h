#pragma once
// Transactions: the record of a transaction header with its trader, lines, links, notes, matching
// entries and order payments, and the record of one transaction line. A failing toolkit read
// raises EToolkitError and leaves the record partly filled.
#include <cstdint>
#include <string>
#include <string_view>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// Interface versions of the transaction objects whose members appear only when offered.
constexpr const char* kTransactionInterface9 = "ITransaction9";
constexpr const char* kTransactionInterface10 = "ITransaction10";
constexpr const char* kTransactionInterface11 = "ITransaction11";
constexpr const char* kTransactionInterface12 = "ITransaction12";
constexpr const char* kTransactionInterface13 = "ITransaction13";
constexpr const char* kAddressInterface2 = "IAddress2";
constexpr const char* kUserFieldsInterface5 = "ISystemSetupUserFields5";
// The line interface version that carries the Intrastat nature of transaction.
constexpr const char* kTransactionLineIntrastatInterface = "ITransactionLine9";

// The calendar year of a stored year (years since 1900), held within the 64-bit range.
constexpr std::int64_t TransactionYear(std::int64_t stored) {
  constexpr std::int64_t kLargest = INT64_MAX - 1900;
  return stored > kLargest ? INT64_MAX : stored + 1900;
}

// The transaction `transaction` stands on. `companyDataDirectory` resolves link file names. The
// matching entries look the other side of each entry up on `transaction` and leave it where it was.
void TransactionToJSON(IToolkit& toolkit, ITable& transaction, TJsonObject& o,
                       const std::string& companyDataDirectory, bool includeNotes, bool includeLinks,
                       bool includeMatching);

// The line `line` stands on; `ourRef` is its transaction's reference as read, `linePosition` the
// 1-based count of line objects of the transaction so far, this one included.
void TransactionLineToJSON(IToolkit& toolkit, ITransactionLines& line, std::string_view ourRef,
                           TJsonObject& o, int linePosition);

}  // namespace ledgerbeam
