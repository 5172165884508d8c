#pragma once
// VAT rates: the fixed list of the 23 VAT codes, one record per code from the system setup.
#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

// The VAT codes, in the order in which they are exported.
constexpr const char kVATCodeList[] = "SEZ123456789TXBCFGRWYAD";

class TExportVATRates : public TFixedListTask {
 protected:
  std::string RecordTypeName() const override { return "VATRates"; }
  int CSVColumnList() const override;
  int FirstPosition() const override { return 0; }
  bool KeysRemain() override { return FPosition < 23; }
  IToolkitObject& EntryAt(int position) override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;
};

}  // namespace ledgerbeam
