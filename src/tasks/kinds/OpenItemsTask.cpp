/*
 * Exports the outstanding transactions of one ledger. OpenSource positions the table at the first
 * entry with the ledger's letter, BeyondEnd stops at the first with another, and Selected leaves
 * out certain document types in between.
 */
#include "tasks/kinds/OpenItemsTask.h"

#include "common/Conventions.h"
#include "records/OpenItemRecord.h"
#include "records/TransactionRecords.h"

namespace ledgerbeam {
namespace {

const TFieldName fOurRef("thOurRef"), fAcCode("thAcCode"), fOutstanding("thOutstanding"),
    fDocType("thDocType");

constexpr int kTransactionsByOutstandingFlag = 11;
// Document types that are never open items.
constexpr std::int64_t kFirstSkippedDocType = 26, kLastSkippedDocType = 30;

}  // namespace

TReadStatus TExportOpenItems::OpenSource() {
  ITable& transactions = ExchToolkit()->Table(TToolkitTable::ttTransactions);
  RequireInterface(transactions, kTransactionInterface9);
  FTransactions = &transactions;
  transactions.SetIndexNumber(kTransactionsByOutstandingFlag);
  // The index groups transactions by their outstanding flag, so those of the ledger lie together
  // from here on.
  return transactions.ReadGreaterOrEqual(transactions.BuildKey(LedgerLetter()));
}

bool TExportOpenItems::BeyondEnd() {
  // The stored flag is trimmed first, since padding would make it differ from the letter and end
  // the export at once.
  return TrimText(FTransactions->Text(fOutstanding)) != LedgerLetter();
}

bool TExportOpenItems::Selected() {
  const std::int64_t docType = FTransactions->Int(fDocType);
  // Types 26 to 30 are left out, both ends included.
  return docType < kFirstSkippedDocType || docType > kLastSkippedDocType;
}

std::string TExportOpenItems::DescribeRecord() {
  return std::string(TrimRightText(PlainText(FTransactions->Text(fOurRef)))) + ", " +
         std::string(TrimRightText(PlainText(FTransactions->Text(fAcCode))));
}

std::string TExportOpenItems::KeyText() {
  return std::string(TrimRightText(PlainText(FTransactions->Text(fOurRef))));
}

void TExportOpenItems::BuildRecord(TJsonObject& record) {
  OpenItemToJSON(*ExchToolkit(), *FTransactions, record, CompanyID());
}

}  // namespace ledgerbeam
