#pragma once
// VAT rates: the fixed list of the 23 VAT codes, one record per code from the system setup.
#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

// The VAT codes, in the order in which they are exported.
constexpr const char kVATCodeList[] = "SEZ123456789TXBCFGRWYAD";
constexpr int kVATCodeCount = sizeof kVATCodeList - 1;

class TExportVATRates : public TFixedListTask {
 protected:
  int FirstPosition() const override { return 0; }
  TReadStatus OpenSource() override;
  bool KeysRemain() override { return FPosition < kVATCodeCount; }
  IToolkitObject& EntryAt(int position) override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;
};

}  // namespace ledgerbeam
