#pragma once
// Stock items, optionally only those whose codes lie in a range, with their bill of materials,
// serial and batch records, quantity breaks and multi-buy deals, alternate codes, links and notes on
// request: JSON records holding those lists, or CSV rows with one secondary series per list.
#include <string>

#include "records/StockRecord.h"
#include "tasks/ListSeriesTask.h"
#include "tasks/kinds/StockCodeRange.h"

namespace ledgerbeam {

class TExportStock : public TListSeriesTask {
 public:
  void SetStartCode(std::string value) { FRange.StartCode = std::move(value); }
  void SetEndCode(std::string value) { FRange.EndCode = std::move(value); }
  void SetIncludeBOMList(bool value) { FLists.BOMList = value; }
  void SetIncludeSerialBatchData(bool value) { FLists.SerialBatchData = value; }
  void SetIncludeQtyBreaksMultiBuy(bool value) { FLists.QtyBreaksMultiBuy = value; }
  void SetIncludeAlternateCodes(bool value) { FLists.AlternateCodes = value; }

 protected:
  TReadStatus OpenSource() override;
  TReadStatus Advance() override;
  bool BeyondEnd() override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FStock != nullptr; }
  std::string KeyText() override;

 private:
  TStockCodeRange FRange;
  TStockRecordLists FLists;
  ITable* FStock = nullptr;
  std::string FCompanyDataDirectory;
};

}  // namespace ledgerbeam
