#pragma once
// VAT rates: the fixed list of the 23 VAT codes, one record per code from the system setup.
#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

// The VAT codes, in the order in which they are exported.
constexpr const char kVATCodeList[] = "SEZ123456789TXBCFGRWYAD";

class TExportVATRates : public TRecordExportTask {
 protected:
  std::string RecordTypeName() const override { return "VATRates"; }
  int CSVColumnList() const override;
  bool IsFixedList() const override { return true; }
  TReadStatus OpenSource() override;
  bool KeysRemain() override { return FPosition < 23; }
  void Fetch() override;
  TReadStatus Advance() override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FEntry != nullptr; }
  std::string KeyText() override;

 private:
  int FPosition = 0;
  IToolkitObject* FEntry = nullptr;
};

}  // namespace ledgerbeam
