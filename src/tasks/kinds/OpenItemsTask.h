#pragma once
// The open items of one company's sales or purchase ledger: its outstanding transactions, walked by
// the outstanding flag from the ledger's letter to where the flag changes.
#include <string>

#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

class TExportOpenItems : public TRecordExportTask {
 public:
  void SetTraderType(TTraderType value) { FTraderType = value; }

 protected:
  TReadStatus OpenSource() override;
  TReadStatus Advance() override { return FTransactions->ReadNext(); }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FTransactions != nullptr; }
  std::string KeyText() override;

 private:
  // "C" for the sales ledger, "S" for the purchase ledger: the outstanding flag of its open items.
  const char* LedgerLetter() const { return FTraderType == acCustomer ? "C" : "S"; }
  // Whether the current transaction's outstanding flag is another ledger's.
  bool BeyondEnd() override;
  // Whether the current transaction is of a document type exported as an open item.
  bool Selected() override;

  TTraderType FTraderType = acCustomer;
  ITable* FTransactions = nullptr;
};

}  // namespace ledgerbeam
