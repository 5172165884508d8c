#pragma once
// Stock item/location balances, and the company's system settings.
#include "tasks/RecordExportTask.h"
#include "tasks/kinds/StockCodeRange.h"

namespace ledgerbeam {

// One record per stock location holding an item (or one for the item when it has no location
// records), within a stock code range; records whose quantity rounds to zero are left out.
class TExportStockItemBalances : public TRecordExportTask {
 public:
  void SetStartCode(std::string value) { FRange.StartCode = std::move(value); }
  void SetEndCode(std::string value) { FRange.EndCode = std::move(value); }

 protected:
  void Execute() override;
  TReadStatus OpenSource() override;
  TReadStatus Advance() override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FStock != nullptr; }
  std::string KeyText() override;

 private:
  TStockCodeRange FRange;
  ITable* FStock = nullptr;
  ITable* FLocations = nullptr;  // set while the current record is a location record
  // A read of the item's locations that failed: the item is listed as failed.
  void LocationsReadFailed(ITable& locations, TReadStatus status);
};

// The system setup as one record in one file without a sequence number.
class TExportSystemSettings : public TRecordExportTask {
 protected:
  void Execute() override;
  TReadStatus OpenSource() override { return rsOK; }
  TReadStatus Advance() override { return rsOK; }
  std::string DescribeRecord() override { return "System Settings"; }
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return false; }
  std::string KeyText() override { return {}; }
};

}  // namespace ledgerbeam
